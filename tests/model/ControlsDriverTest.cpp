// Tablet controls and a pen's mapping against the real driver process: every item reads, a
// changed portion is what tabletctl reads back, and a deleted mapping set is gone. Built when
// the build has the driver programs.
#if defined(TABLETDRIVERD_PATH) && defined(TABLETCTL_PATH)
#include "model/CButton.h"
#include "model/CDisplayToggle.h"
#include "model/CMapping.h"
#include "model/CPressureButton.h"
#include "model/CTabletControlsGrouping.h"
#include "model/CTabletMenu.h"
#include "model/CWheelDataGrouping.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CDriverData.h"
#include "values/CMappingRectData.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// Items by range, both ends included.
std::vector<EDriverDataItem>
Items(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> ranges)
{
    // Expands inclusive ranges in order, e.g. {{54, 54}, {67, 79}} gives 54 then 67 through 79:
    // fourteen items.
    std::vector<EDriverDataItem> items;
    for (const auto& [first, last] : ranges)
        for (std::uint32_t item = first; item <= last; ++item)
            items.push_back(static_cast<EDriverDataItem>(item));
    return items;
}

// Item 119 is left out everywhere: the driver answers it only for a control whose function
// menu is to be hidden.
const std::vector<EDriverDataItem> kButtonItems = Items({{67, 79}});
// Tip and eraser share this list: 1 + 13 + 12 + 1 = 27 items.
const std::vector<EDriverDataItem> kTipItems = Items({{54, 54}, {67, 79}, {98, 109}, {177, 177}});
// The wheel's ranges jump from 118 to 120 because of item 119: twelve items.
const std::vector<EDriverDataItem> kWheelItems = Items({{117, 118}, {120, 129}});
const std::vector<EDriverDataItem> kStripItems = Items({{20, 20}, {192, 197}, {199, 203}});
const std::vector<EDriverDataItem> kRingItems = Items({{214, 216}});
const std::vector<EDriverDataItem> kToggleItems = Items({{131, 132}, {210, 213}});
// Item 159 answers only on a screen tablet (it is how the pane tells one): checked apart.
const std::vector<EDriverDataItem> kMappingItems =
    Items({{20, 20}, {22, 23}, {41, 41}, {45, 45}, {130, 158}, {173, 174}, {209, 209}});

// Key of one record: a fixed first step, then the record number as the second.
CDataKey Record(std::uint16_t record)
{
    CDataKey key;
    key.AddKey(2, 0).AddKey(4, record);
    return key;
}

// A part's key is its record's key extended by one more step carrying the part number.
CDataKey Part(std::uint16_t record, std::uint32_t part)
{
    CDataKey key = Record(record);
    key.AddKey(11, part);
    return key;
}

// The second step is addressed with kAddrByKind, using the given parameter and selector.
CDataKey FunctionSetChild(std::uint16_t parameter, std::uint32_t selector)
{
    CDataKey key;
    key.AddKey(2, 0).AddKey(parameter, selector, kAddrByKind);
    return key;
}

class ControlsDriverTest : public ::testing::Test
{
protected:
    // Extra driver arguments, given by derived fixtures such as RingTabletDriverTest; empty runs
    // the default driver.
    explicit ControlsDriverTest(std::vector<std::string> extra = {}) : mExtra(std::move(extra)) {}

    // Every test gets a freshly started driver.
    void SetUp() override
    {
        mpDriver = std::make_unique<CDriverProcess>(TABLETDRIVERD_PATH,
                                                    mEnvironment.PortDirectory(), mExtra);
        ASSERT_TRUE(mpDriver->IsServing()) << mpDriver->StartLog();
    }

    // An Init failure is reported with the key's path, but the grouping is still returned for the
    // checks that follow.
    template <typename T> std::unique_ptr<T> Make(const CDataKey& key)
    {
        auto grouping = std::make_unique<T>();
        EXPECT_EQ(grouping->Init(key), kNoErr) << CRecordingDriver::PathText(key);
        return grouping;
    }

    /// Reads every one of items; each that cannot be had or read is named in the failure.
    void ExpectAllRead(const char* what, CDataGrouping* grouping,
                       const std::vector<EDriverDataItem>& items)
    {
        ASSERT_NE(grouping, nullptr) << what;
        for (const EDriverDataItem number : items)
        {
            CDriverData* item = nullptr;
            OSErr16 result = grouping->GetDriverDataItem(number, item);
            std::string path;
            if (result == kNoErr)
            {
                path = CRecordingDriver::PathText(item->Key());
                // A zeroed scratch buffer; only the result code of GetValue is checked.
                std::uint8_t value[256] = {};
                result = item->GetValue(value);
            }
            EXPECT_EQ(result, kNoErr) << what << " item " << number << " " << path;
        }
    }

    std::string Ctl(const std::vector<std::string>& args) const
    {
        std::string out;
        EXPECT_EQ(mpDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
        return out;
    }

    /// The default pen's mapping: record 0, all applications, its serial and tool number.
    std::unique_ptr<CMapping> PenMapping(std::uint16_t record = 0)
    {
        CDataKey key = Record(record);
        std::uint32_t application = 0;
        std::uint32_t serial = 0;
        std::uint16_t tool = 0;
        EXPECT_EQ(CDataKey(key).AddKey(116, 0).Execute(kCmdGet, 4, &application), kNoErr);
        EXPECT_EQ(CDataKey(key).AddKey(38, 0).Execute(kCmdGet, 4, &serial), kNoErr);
        EXPECT_EQ(CDataKey(key).AddKey(37, 0).Execute(kCmdGet, 2, &tool), kNoErr);
        auto mapping = std::make_unique<CMapping>(application, serial, tool);
        EXPECT_EQ(mapping->Init(key), kNoErr);
        return mapping;
    }

    std::string MappingPath(const CMapping& mapping, const std::string& rest) const
    {
        // E.g. application 7, serial 3, tool 1 and rest "126" give
        // "tablet:0/mapping/5:7@id/2/5/19:3@id/19:1/126".
        return "tablet:0/mapping/5:" + std::to_string(mapping.ApplicationIdentifier()) +
               "@id/2/5/19:" + std::to_string(mapping.SerialIdentifier()) +
               "@id/19:" + std::to_string(mapping.ToolNumber()) + "/" + rest;
    }

    StDriverTestEnvironment mEnvironment;
    std::vector<std::string> mExtra;
    std::unique_ptr<CDriverProcess> mpDriver;
};

TEST_F(ControlsDriverTest, EveryItemOfTheDefaultTabletsControlsReads)
{
    ExpectAllRead("tip", Make<CPressureButton>(Part(0, 1)).get(), kTipItems);
    // The eraser is part 4 and answers the same items as the tip.
    ExpectAllRead("eraser", Make<CPressureButton>(Part(0, 4)).get(), kTipItems);
    for (const std::uint32_t part : {2u, 3u})
        ExpectAllRead("side switch", Make<CButton>(Part(0, part)).get(), kButtonItems);
    for (const std::uint32_t part : {1u, 2u, 3u, 4u, 5u})
        ExpectAllRead("mouse button", Make<CButton>(Part(1, part)).get(), kButtonItems);
    // The mouse's wheel is fetched as part 32 of record 1.
    ExpectAllRead("mouse wheel", Make<CWheelDataGrouping>(Part(1, 32)).get(), kWheelItems);

    auto controls = Make<CTabletControlsGrouping>(FunctionSetChild(23, 0));
    ExpectAllRead("controls", controls.get(), Items({{20, 20}, {191, 191}}));
    // The buttons sit in the area of position 2, the one the tablet pages show.
    CDataGrouping* area =
        controls->GetSubordinate(CTabletControlsGrouping::kFirstArea + 2, kSubPrimary);
    ASSERT_NE(area, nullptr);
    CDataGrouping* buttons = area->GetSubordinate(0, kSubPrimary);
    ExpectAllRead("buttons area", buttons, Items({{20, 20}}));
    // The default tablet has four buttons in that area.
    for (std::uint32_t index = 0; index < 4; ++index)
        ExpectAllRead("tablet button", buttons->GetSubordinate(index, kSubPrimary), kButtonItems);

    ExpectAllRead("display toggle", Make<CDisplayToggle>(FunctionSetChild(12, 0)).get(),
                  kToggleItems);
    // Built from the same key as the controls grouping above, but as a CTabletMenu.
    auto menu = Make<CTabletMenu>(FunctionSetChild(23, 0));
    ExpectAllRead("tablet menu", menu.get(), Items({{12, 12}}));
}

TEST_F(ControlsDriverTest, EveryItemOfTheDefaultPensMappingReads)
{
    auto mapping = PenMapping();
    EXPECT_EQ(mapping->PointerKind(), CMapping::kPointerPen);
    ExpectAllRead("pen mapping", mapping.get(), kMappingItems);
    CDriverData* screenTabletOnly = nullptr;
    ASSERT_EQ(mapping->GetDriverDataItem(kItemMappingSectionShown, screenTabletOnly), kNoErr);
    std::uint16_t value = 0;
    // The item itself is served, but reading it fails with kErrNotFound on a tablet without a
    // screen.
    EXPECT_EQ(screenTabletOnly->GetValue(&value), kErrNotFound) << "not a screen tablet";
}

TEST_F(ControlsDriverTest, AChangedPortionReadsBackAsPointAndExtent)
{
    auto mapping = PenMapping();
    CDriverData* tablet = nullptr;
    ASSERT_EQ(mapping->GetDriverDataItem(kItemTabletPortion, tablet), kNoErr);
    // Read back as "point" and "extent": point 200,100 from the second and first fields, and
    // extent 2199 − 200 + 1 = 2000 by 1099 − 100 + 1 = 1000, both ends counted.
    const SMappingRect portion{100, 200, 1099, 2199};
    EXPECT_EQ(tablet->ChangeValue(&portion), kNoErr);
    EXPECT_EQ(Ctl({"get", MappingPath(*mapping, "20:2/60")}), "200,100,0");
    EXPECT_EQ(Ctl({"get", MappingPath(*mapping, "20:2/61")}), "2000,1000,1");

    CDriverData* screen = nullptr;
    ASSERT_EQ(mapping->GetDriverDataItem(kItemScreenPortion, screen), kNoErr);
    // The same rule for the screen: 1919 − 0 + 1 = 1920 and 1079 − 0 + 1 = 1080.
    const SMappingRect screenPortion{0, 0, 1079, 1919};
    EXPECT_EQ(screen->ChangeValue(&screenPortion), kNoErr);
    EXPECT_EQ(Ctl({"get", MappingPath(*mapping, "21:2/78")}), "0,0,0");
    EXPECT_EQ(Ctl({"get", MappingPath(*mapping, "21:2/79")}), "1920,1080,1");

    // And what tabletctl writes, the rectangle shows.
    Ctl({"set", MappingPath(*mapping, "20:2/60"), "10,20,0"});
    Ctl({"set", MappingPath(*mapping, "20:2/61"), "300,400,1"});
    std::int8_t changed = 0;
    // Asked to check for an update first, so that the following read reflects the tabletctl
    // writes.
    ASSERT_EQ(tablet->CheckForUpdate(changed, this), kNoErr);
    SMappingRect read;
    ASSERT_EQ(tablet->GetValue(&read), kNoErr);
    EXPECT_EQ(read, (SMappingRect{20, 10, 419, 309}));
}

TEST_F(ControlsDriverTest, ARectangleThatWouldWrapLeavesTheDriverAlone)
{
    auto mapping = PenMapping();
    CDriverData* tablet = nullptr;
    ASSERT_EQ(mapping->GetDriverDataItem(kItemTabletPortion, tablet), kNoErr);
    const std::string before = Ctl({"get", MappingPath(*mapping, "20:2/61")});
    // The right edge 499 lies left of the left edge 500, which must be refused.
    const SMappingRect inverted{0, 500, 100, 499};
    EXPECT_EQ(tablet->ChangeValue(&inverted), kErrBadRequest);
    // An extent from INT32_MIN to INT32_MAX does not fit in 32 bits, so it is refused as well.
    const SMappingRect huge{0, -2147483647 - 1, 100, 2147483647};
    EXPECT_EQ(tablet->ChangeValue(&huge), kErrBadRequest);
    // Neither refused change may reach the driver: the extent reads exactly as before.
    EXPECT_EQ(Ctl({"get", MappingPath(*mapping, "20:2/61")}), before);
}

TEST_F(ControlsDriverTest, DeletingTheMappingSetRemovesIt)
{
    // Record 2 is the pen's record for one application, whose mapping set may go.
    auto mapping = PenMapping(2);
    ASSERT_NE(mapping->ApplicationIdentifier(), 0u);
    EXPECT_TRUE(mapping->DoesMappingSetExist());
    EXPECT_EQ(mapping->DeleteFromDriver(), kNoErr);
    EXPECT_FALSE(mapping->DoesMappingSetExist());
    std::string out;
    // After deletion, tabletctl itself must fail to find the set, not just the CMapping object.
    EXPECT_NE(mpDriver->Control(TABLETCTL_PATH, {"get", MappingPath(*mapping, "126")}, out), 0)
        << out;
}

/// The tablet with five buttons, a touch ring, touch strips and tablet menu buttons.
class RingTabletDriverTest : public ControlsDriverTest
{
protected:
    // Same tests and helpers, with the driver started on this shipped profile.
    RingTabletDriverTest()
        : ControlsDriverTest(
              {"--profile", PENVIA_SOURCE_DIR "/driver/profiles/five-buttons-ring.json"})
    {
    }
};

TEST_F(RingTabletDriverTest, EveryItemOfRingStripsAndMenuReads)
{
    auto controls = Make<CTabletControlsGrouping>(FunctionSetChild(23, 0));
    ExpectAllRead("controls", controls.get(), Items({{20, 20}, {191, 191}}));
    CDataGrouping* first =
        controls->GetSubordinate(CTabletControlsGrouping::kFirstArea + 2, kSubPrimary);
    ASSERT_NE(first, nullptr);
    CDataGrouping* buttons = first->GetSubordinate(0, kSubPrimary);
    for (std::uint32_t index = 0; index < 5; ++index)
        ExpectAllRead("tablet button", buttons->GetSubordinate(index, kSubPrimary), kButtonItems);
    // The ring holder sits at subordinate 5 of the area, the index the tree walk also uses for
    // rings.
    CDataGrouping* ringArea = first->GetSubordinate(5, kSubPrimary);
    ASSERT_NE(ringArea, nullptr);
    ExpectAllRead("ring", ringArea->GetSubordinate(0, kSubPrimary), kRingItems);

    CDataGrouping* second =
        controls->GetSubordinate(CTabletControlsGrouping::kFirstArea + 1, kSubPrimary);
    ASSERT_NE(second, nullptr);
    // Strips are in the area at position 1, holder subordinate 3; this tablet has two of them.
    CDataGrouping* strips = second->GetSubordinate(3, kSubPrimary);
    ExpectAllRead("strip area", strips, Items({{20, 20}, {205, 207}}));
    for (std::uint32_t index = 0; index < 2; ++index)
        ExpectAllRead("strip", strips->GetSubordinate(index, kSubPrimary), kStripItems);

    auto menu = Make<CTabletMenu>(FunctionSetChild(23, 0));
    // This profile serves three tablet menu entries, each answering the button items.
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 3u);
    for (std::uint32_t index = 0; index < menu->GetNumberSubordinate(kSubPrimary); ++index)
        ExpectAllRead("menu entry", menu->GetSubordinate(index, kSubPrimary), kButtonItems);
}
} // namespace

#endif
