// The whole settings tree over the real tabletdriverd, for the built-in default profile and
// every profile the driver ships: every grouping the pane can reach, every item it serves read.
// This is the contract between the pane and the driver: every read succeeds, except the items
// named below that a profile leaves out on purpose.
#include "tests/model/CTreeWalk.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "tests/support/StEnvironmentVariable.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>

namespace
{
/// The profiles to walk: the built-in default (empty path) and every file in driver/profiles/.
std::vector<std::string> Profiles()
{
    // The empty path, which stands for the built-in default, goes first.
    std::vector<std::string> profiles = {""};
    // With the error_code overload, a missing profiles folder yields no entries instead of
    // throwing.
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(PENVIA_SOURCE_DIR "/driver/profiles", error))
        if (entry.path().extension() == ".json")
            profiles.push_back(entry.path().string());
    // The files are sorted, leaving the default first, so the test order does not depend on the
    // order of the directory listing.
    std::sort(profiles.begin() + 1, profiles.end());
    return profiles;
}

// Test names may hold only letters, digits and underscores: "two-tablets.json" gives
// "two_tablets".
std::string ProfileName(const ::testing::TestParamInfo<std::string>& info)
{
    if (info.param.empty())
        return "BuiltInDefault";
    std::string name = std::filesystem::path(info.param).stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

// Counts nested entries too: a menu of two entries, one of which holds three more, gives 5.
std::size_t EntryCount(const std::vector<SPopupEntryProfile>& entries)
{
    std::size_t count = entries.size();
    for (const SPopupEntryProfile& entry : entries)
        count += EntryCount(entry.entries);
    return count;
}

/// What the walk must meet, worked out from the profile.
std::map<std::string, std::size_t> ExpectedCounts(const SDeviceProfile& profile)
{
    std::map<std::string, std::size_t> counts;
    counts["tablets"] = profile.tablets.size();
    counts["applications"] = profile.applications.size();
    for (const STabletProfile& tablet : profile.tablets)
    {
        // One set for all applications, plus one for each application setting that has its own
        // functions.
        std::size_t sets = 1;
        // Each tool has one record for all applications, plus one for each application setting
        // that lists its position in tablet.tools.
        std::vector<std::size_t> recordsOfTool(tablet.tools.size(), 1);
        for (const SAppSettingsProfile& settings : tablet.applicationSettings)
        {
            sets += settings.functions ? 1 : 0;
            for (const int tool : settings.tools)
                ++recordsOfTool[static_cast<std::size_t>(tool)];
        }
        counts["function sets"] += sets;
        // Each function set carries its own display toggles, popup and menu entries, and controls:
        // with 2 sets and an area of 4 buttons plus a ring, there are 2 × (4 + 1) = 10 controls.
        counts["display toggles"] += sets;
        counts["popup entries"] += sets * EntryCount(tablet.popupMenu);
        counts["menu entries"] += sets * tablet.menuButtons;
        for (const SControlAreaProfile& area : tablet.controls)
            counts["controls"] += sets * (area.buttons + area.extraButtons + area.wheels +
                                          area.strips + (area.ring ? 1 : 0));
        counts["tools"] += tablet.tools.size();
        for (std::size_t i = 0; i < tablet.tools.size(); ++i)
        {
            const SToolProfile& tool = tablet.tools[i];
            const bool pen = CDeviceProfile::IsPenType(tool.type);
            // A pen is its tip, its switches and any eraser; another tool is its buttons and any
            // roller; a wheel adds one part to either. A pen with 2 switches and an eraser, in 2
            // records, gives 8 parts.
            const std::size_t parts = pen ? 1u + tool.switches + (tool.eraser ? 1 : 0)
                                          : tool.buttons + (tool.roller ? 1u : 0u);
            counts["records"] += recordsOfTool[i];
            counts["mappings"] += recordsOfTool[i];
            counts["parts"] += recordsOfTool[i] * (parts + (tool.wheel ? 1 : 0));
        }
    }
    // Kinds with a count of zero are dropped, so the expected map has no key for them.
    std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
    return counts;
}

/// Why a read may fail on purpose, or none when it must succeed.
const char* LeftOutOnPurpose(const STreeRead& read, const SDeviceProfile& profile)
{
    // Null when the read is not under a tablet of the profile, for example an application read
    // with a negative tablet.
    const STabletProfile* tablet =
        read.tablet >= 0 && static_cast<std::size_t>(read.tablet) < profile.tablets.size()
            ? &profile.tablets[static_cast<std::size_t>(read.tablet)]
            : nullptr;
    const bool button =
        read.kind == "button" || read.kind == "pressure button" || read.kind == "joystick button";
    // These first three reasons hold for any profile, so they are checked before the tablet is
    // looked at.
    if (button && read.item == kItemFunctionMenuHidden)
        return "the driver answers the menu lock only for buttons whose function it fixes";
    if (read.kind == "pressure button" && read.item == kItemPenParam111)
        return "it is a value of the tool in proximity, and the walk holds every tool out";
    if ((read.kind == "record" || read.kind == "function set") && read.application == 0 &&
        read.item >= kItemAppIdentifier && read.item <= kItemAppParam119)
        return "a record or function set for all applications has no application of its own";
    if (tablet == nullptr)
        return nullptr;
    if (read.kind == "mapping" && read.item == kItemMappingSectionShown && !tablet->screenTablet)
        return "only a screen tablet has the mapping-section switch";
    if (!tablet->battery && (read.kind == "battery" || (read.kind == "function set" &&
                                                        (read.item == kItemFunctionsParam52 ||
                                                         read.item == kItemFunctionsParam256))))
        return "the tablet has no battery";
    if (!tablet->joystick && (read.kind == "joystick" || read.kind == "joystick button"))
        return "the tablet has no joystick";
    const bool hasPen = std::any_of(tablet->tools.begin(), tablet->tools.end(),
                                    [](const SToolProfile& tool)
                                    { return CDeviceProfile::IsPenType(tool.type); });
    if (!hasPen && read.kind == "mapping" && read.item >= kItemSharedTabletPoint &&
        read.item <= kItemSharedTabletAreaKind)
        return "the shared tablet area is the pen's, and the tablet has no pen";
    // No reason: the read must succeed.
    return nullptr;
}

class WholeTreeWalkTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {

        std::string error;
        // The profile is loaded here as well as passed to the driver, because ExpectedCounts and
        // LeftOutOnPurpose work from it.
        if (GetParam().empty())
            mProfile = CDeviceProfile::BuiltInDefault();
        else
            ASSERT_TRUE(CDeviceProfile::Load(GetParam(), mProfile, error)) << error;
        std::vector<std::string> arguments;
        if (!GetParam().empty())
            arguments = {"--profile", GetParam()};
        ASSERT_TRUE(
            mDriver.Start(mEnvironment.PortDirectory(), mFolder.File("prefs.json"), arguments))
            << mDriver.Log();
        // Every tool held out of proximity, so that no reading moves during the walk.
        for (std::size_t tablet = 0; tablet < mProfile.tablets.size(); ++tablet)
        {
            std::string out, err;
            ASSERT_EQ(RunTabletctl({"--port-dir", mEnvironment.PortDirectory(), "tool",
                                    std::to_string(tablet), "out"},
                                   out, &err),
                      0)
                << err;
        }
        SetDriverObject(mRoot.get());
        ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
    }
    // The root goes before the members are destroyed, while the driver still runs.
    void TearDown() override { mRoot.reset(); }

    StDriverTestEnvironment mEnvironment;
    CTempFolder mFolder;
    CTabletDriverProcess mDriver;
    /// The string manager reads the pane bundle of the build tree.
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    SDeviceProfile mProfile;
    // Made with the fixture, so SetUp only registers it and calls Init.
    std::unique_ptr<CDriverObject> mRoot = std::make_unique<CDriverObject>();
};

TEST_P(WholeTreeWalkTest, EveryGroupingIsReachedAndEveryItemReads)
{
    CTreeWalk walk(mProfile);
    walk.Walk(*mRoot);

    EXPECT_EQ(walk.Counts(), ExpectedCounts(mProfile));
    std::ostringstream unexpected;
    std::map<std::string, std::size_t> leftOut;
    // A read with a reason must fail, or the reason is stale; a read without one must succeed.
    // Both mismatches are collected into a single message.
    for (const STreeRead& read : walk.Reads())
    {
        const char* reason = LeftOutOnPurpose(read, mProfile);
        if (reason != nullptr && read.result != kNoErr)
            ++leftOut[reason];
        else if (reason != nullptr)
            unexpected << read.where << " item " << read.item << " (" << read.kind
                       << ") reads although " << reason << "\n";
        else if (read.result != kNoErr)
            unexpected << read.where << " item " << read.item << " (" << read.kind << "): result "
                       << read.result << "\n";
    }
    EXPECT_TRUE(unexpected.str().empty()) << unexpected.str();
    if (!mProfile.tablets.empty())
    {
        // A floor on the number of reads, so a walk that stops early fails even when every read it
        // made succeeded.
        EXPECT_GT(walk.Reads().size(), 200u);
    }
    // The count for each reason is printed, so a change in how much is left out shows in the log.
    for (const auto& [reason, count] : leftOut)
        std::cout << "  left out on purpose (" << count << "): " << reason << "\n";
}

// One test per profile, named by ProfileName.
INSTANTIATE_TEST_SUITE_P(Profiles, WholeTreeWalkTest, ::testing::ValuesIn(Profiles()), ProfileName);
} // namespace
