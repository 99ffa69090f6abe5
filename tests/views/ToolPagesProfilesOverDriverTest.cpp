// The pen and mouse pages over the real driver with every device profile the driver ships: each
// value the pages read is served, every function menu offers entries, and the pan and scroll
// dialog reads the tablet's speed.
#include "model/CDriverObject.h"
#include "model/CMetaTransducer.h"
#include "model/UItemAccess.h"
#include "pages/SMenuRequest.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/views/ViewTestSupport.h"
#include "views/CUpperView.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace
{
/// The views of the pen and mouse pages that show a value, and the function menus.
constexpr EViewID kPenValues[] = {1210, 1229, 1228, 1204, 1207, 1223, 1224};
constexpr EViewID kPenMenus[] = {1202, 1203};
constexpr EViewID kEraserFeel = 1201;
constexpr EViewID kPuckValues[] = {1304};
constexpr EViewID kPuckMenus[] = {1301, 1302, 1303};
constexpr EViewID kPanScrollDialog = 4300;
constexpr EViewID kPanScrollSlider = 4301;

std::vector<std::string> ShippedProfiles()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(PENVIA_SOURCE_DIR) / "driver/profiles"))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    names.insert(names.begin(), ""); // the built-in default
    return names;
}

/// The view tree over the real driver started with a shipped profile.
class ToolPagesOverProfile : public ::testing::Test
{
protected:
    ~ToolPagesOverProfile() override
    {
        CUpperView::DisposeInstance();
        mRoot.reset();
        SetDriverObject(nullptr);
    }

    /// Starts the driver with the profile and links the view tree; false when the pane would
    /// show no tablet at all (the profiles without a compatible tablet).
    bool Start(const std::string& profile)
    {
        std::vector<std::string> args;
        if (!profile.empty())
            args = {"--profile",
                    (fs::path(PENVIA_SOURCE_DIR) / "driver/profiles" / profile).string()};
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(), args);
        EXPECT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
        CObjectFactory::InstallInstance(std::make_unique<CViewTestFactory>());
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        // A choice among several tablets takes the first.
        mpTranslator->answer = [](EViewID, std::uint32_t) { return kNoErr; };
        mRoot = std::make_unique<CDriverObject>();
        SetDriverObject(mRoot.get());
        EXPECT_EQ(mRoot->Init(CDataKey()), kNoErr);
        mpUpper = CUpperView::Instance();
        EXPECT_NE(mpUpper, nullptr);
        if (mpUpper == nullptr)
            return false;
        const OSErr16 linked = mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf);
        if (linked == kErrNoTablet)
        {
            mSkipReason = "no tablet the pane can show";
            return false;
        }
        EXPECT_EQ(linked, kNoErr);
        return linked == kNoErr;
    }

    OSErr16 Event(std::uint32_t eventID, EViewID viewID, void* data = nullptr)
    {
        return mpTranslator->EventHandler(eventID, viewID, data);
    }

    /// Shows the page of tab; false when the tablet's tools have no such page.
    bool ShowTab(std::uint32_t tab)
    {
        if (std::find(mpTranslator->sent.begin(), mpTranslator->sent.end(),
                      SentUpdate{static_cast<EViewID>(tab), 1}) != mpTranslator->sent.end())
            return false; // the upper view hid the tab
        std::uint32_t identifier = tab;
        EXPECT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &identifier), kNoErr);
        EXPECT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
        return true;
    }

    CKolvoView* PageView(EViewID view) const
    {
        return mpUpper->CurrentPage() != nullptr ? mpUpper->CurrentPage()->GetRegisteredView(view)
                                                 : nullptr;
    }

    /// The view's value as its control asks for it.
    OSErr16 Value(EViewID view)
    {
        alignas(std::int64_t) char buffer[256] = {};
        return Event(kEventGetValue, view, buffer);
    }

    /// The menu's entry count, or none when building it failed.
    std::optional<std::uint32_t> MenuEntries(EViewID view)
    {
        SMenuRequest count;
        if (Event(kEventGetChildCount, view, &count) != kNoErr)
            return std::nullopt;
        std::int32_t code = -1;
        SMenuRequest current{0, kMenuRequestCode, &code};
        EXPECT_EQ(Event(kEventGetValue, view, &current), kNoErr) << "its function reads";
        return count.kind;
    }

    /// Whether the view was last told to hide.
    bool Hidden(EViewID view) const
    {
        for (auto it = mpTranslator->sent.rbegin(); it != mpTranslator->sent.rend(); ++it)
            if (it->first == view && it->second <= 3)
                return it->second == 1;
        return false;
    }

    std::string Ctl(const std::vector<std::string>& args)
    {
        std::string out;
        mDriver->Control(TABLETCTL_PATH, args, out);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    StDriverTestEnvironment mEnvironment;
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    std::optional<CDriverProcess> mDriver;
    CRecordingTranslator* mpTranslator = nullptr;
    std::unique_ptr<CDriverObject> mRoot;
    CUpperView* mpUpper = nullptr;
    std::string mSkipReason = "the driver did not start";
};

class ToolPagesProfilesTest : public ToolPagesOverProfile,
                              public ::testing::WithParamInterface<std::string>
{
protected:
    bool Start() { return ToolPagesOverProfile::Start(GetParam()); }
};

TEST_P(ToolPagesProfilesTest, EveryValueOfThePenAndMousePagesIsServed)
{
    if (!Start())
        GTEST_SKIP() << mSkipReason;
    if (ShowTab(1151))
    {
        SCOPED_TRACE("pen page");
        for (const EViewID view : kPenValues)
            if (PageView(view) != nullptr) // a model-228 tablet has some of them removed
            {
                EXPECT_EQ(Value(view), kNoErr) << view;
            }
        for (const EViewID view : kPenMenus)
            if (PageView(view) != nullptr)
            {
                const std::optional<std::uint32_t> entries = MenuEntries(view);
                ASSERT_TRUE(entries.has_value()) << view;
                EXPECT_GE(*entries, 1u) << view;
            }
        // The eraser's feel is served exactly when the pen has an eraser (eraser code 0).
        std::uint16_t eraserCode = 0;
        CDataGrouping* pen = static_cast<CSuperView*>(mpUpper->CurrentPage())->LinkedGrouping();
        ASSERT_NE(pen, nullptr);
        ASSERT_EQ(UItemAccess::Read(*pen, kItemEraserCode, eraserCode), kNoErr);
        EXPECT_EQ(Value(kEraserFeel) == kNoErr, eraserCode == 0);
        EXPECT_EQ(Hidden(kEraserFeel), eraserCode != 0);

        // The pan and scroll dialog reads the tablet's speed, with a default.
        ASSERT_EQ(Event(kEventUpdate, kPanScrollDialog), kNoErr);
        std::int32_t step = 0;
        EXPECT_EQ(Event(kEventGetValue, kPanScrollSlider, &step), kNoErr);
        EXPECT_TRUE(step >= 1 && step <= 5) << step;
        EXPECT_EQ(Event(kEventRevert, kPanScrollDialog), kNoErr);
    }
    if (ShowTab(1153))
    {
        SCOPED_TRACE("mouse page");
        for (const EViewID view : kPuckValues)
            EXPECT_EQ(Value(view), kNoErr) << view;
        int menus = 0;
        for (const EViewID view : kPuckMenus)
            if (!Hidden(view))
            {
                const std::optional<std::uint32_t> entries = MenuEntries(view);
                ASSERT_TRUE(entries.has_value()) << view;
                EXPECT_GE(*entries, 1u) << view;
                ++menus;
            }
        EXPECT_GE(menus, 1) << "a mouse has at least one button";
    }
}

TEST_P(ToolPagesProfilesTest, ThePenEraserSwitchBringsTheEraserPartAndTakesItAway)
{
    if (!Start() || !ShowTab(1151) || PageView(1228) == nullptr)
        GTEST_SKIP() << "no pen with an eraser switch";
    std::int32_t before = 0;
    ASSERT_EQ(Event(kEventGetValue, 1228, &before), kNoErr);
    for (const std::int32_t has : {before == 0 ? 1 : 0, before})
    {
        SCOPED_TRACE(has);
        std::int32_t value = has;
        ASSERT_EQ(Event(kEventSetValue, 1228, &value), kNoErr);
        EXPECT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
        EXPECT_EQ(Hidden(kEraserFeel), has == 0);
        // tabletctl sees the same part.
        std::string out;
        const int status = mDriver->Control(
            TABLETCTL_PATH, {"get", "tablet:0/record:0/part:4/109"}, out);
        EXPECT_EQ(status == 0, has != 0) << out;
    }
}

// The pen page linked to the pen's record for one application: the user's changes go to that
// record, and the record for all applications keeps its values.
TEST_F(ToolPagesOverProfile, APenPageOfAnApplicationChangesOnlyThatApplicationsRecord)
{
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(ShowTab(1151));
    CDataGrouping* tablet = mRoot->GetSubordinate(0, kSubPrimary);
    ASSERT_NE(tablet, nullptr);
    auto* pen = dynamic_cast<CMetaTransducer*>(tablet->GetSubordinate(1, kSubPrimary));
    ASSERT_NE(pen, nullptr);
    constexpr std::uint32_t kKrita = 1267;
    const std::uint16_t position = pen->FindSubordinateByID(kKrita);
    ASSERT_GT(position, 0) << "the built-in profile has a pen record for Krita";
    CDataGrouping* record = pen->GetSubordinate(position, kSubPrimary);
    ASSERT_NE(record, nullptr);
    CKolvoView* page = mpUpper->CurrentPage();
    ASSERT_EQ(page->Unlink(), kNoErr);
    ASSERT_EQ(page->Link(record, CKolvoView::kLinkSelf), kNoErr);
    ASSERT_EQ(Event(kEventUpdate, kViewAll), kNoErr);

    const std::vector<std::string> names = {"click-threshold", "tip-feel", "double-click-distance",
                                            "side-switch-1"};
    std::vector<std::string> allApps;
    for (const std::string& name : names)
        allApps.push_back(Ctl({"get", "pen", name}));
    std::int32_t feel = 6;
    EXPECT_EQ(Event(kEventSetValue, 1204, &feel), kNoErr);
    std::int32_t distance = 0;
    EXPECT_EQ(Event(kEventSetValue, 1207, &distance), kNoErr);
    std::int32_t code = 20;
    SMenuRequest choice{0, kMenuRequestCode, &code};
    EXPECT_EQ(Event(kEventSetValue, 1203, &choice), kNoErr);

    EXPECT_EQ(Ctl({"get", "pen", "double-click-distance", "--app", "org.kde.krita"}), "0");
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-1", "--app", "org.kde.krita"}), "20");
    EXPECT_NE(Ctl({"get", "pen", "click-threshold", "--app", "org.kde.krita"}), allApps[0]);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(Ctl({"get", "pen", names[i]}), allApps[i]) << names[i] << " for all applications";
    // The page reads back what it wrote.
    std::int32_t shown = -1;
    EXPECT_EQ(Event(kEventGetValue, 1204, &shown), kNoErr);
    EXPECT_EQ(shown, 6);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ToolPagesProfilesTest, ::testing::ValuesIn(ShippedProfiles()),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         {
                             std::string name = info.param.empty() ? "builtin" : info.param;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
} // namespace
