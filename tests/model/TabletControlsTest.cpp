// Tablet controls: the items of buttons, tips, wheels, strips, rings and the display toggle as
// they reach the driver, the containers' children, and what Apply and Reset cover.
#include "model/CButton.h"
#include "model/CDisplayToggle.h"
#include "model/CPressureButton.h"
#include "model/CTabletButtonsArea.h"
#include "model/CTabletControlsArea.h"
#include "model/CTabletControlsGrouping.h"
#include "model/CTabletMenu.h"
#include "model/CTabletWheelArea.h"
#include "model/CTouchRing.h"
#include "model/CTouchRingArea.h"
#include "model/CTouchStrip.h"
#include "model/CTouchStripArea.h"
#include "model/CWheelDataGrouping.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CBehaviour.h"
#include "values/CClickThresholdData.h"
#include "values/CDriverData.h"
#include "values/CPressureBezierData.h"
#include "values/CPressureFeelData.h"
#include "values/CPressureProfileData.h"

#include <array>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
/// A path of (parameter, selector, mode) segments.
struct SSegment
{
    // Parameter number of one path segment; the path text shows it before the dot, as in "104" of
    // "104.4".
    std::uint16_t parameter;
    // Selector of the segment, shown after the dot. Zero unless a row sets it, so a bare {29}
    // reads as "29.0".
    std::uint32_t selector = 0;
    // Segments made with kAddrByKind print with "@1" after them in the recorded path text, as
    // kControls becomes "2.0/23.0@1". Every other segment here keeps the by-index default and
    // prints no suffix.
    EAddressingMode mode = kAddrByIndex;
};

// Builds a driver key by appending the segments in the order given, so {{2, 0}, {4, 0}} names
// parameter 4 under parameter 2. An empty list gives an empty key.
CDataKey Path(std::initializer_list<SSegment> segments)
{
    CDataKey key;
    for (const SSegment& segment : segments)
        key.AddKey(segment.parameter, segment.selector, segment.mode);
    return key;
}

// Tablet 0, the root that every other key here extends.
const CDataKey kTablet = Path({{2, 0}});
// The tip: control 1 of tool record 0 on tablet 0. The tip items below sit under this path or
// under its tool and tablet prefixes.
const CDataKey kTip = Path({{2, 0}, {4, 0}, {11, 1}});
const CDataKey kTipTool = Path({{2, 0}, {4, 0}});
// The controls container of tablet 0, reached by kind, so its paths print as "2.0/23.0@1".
const CDataKey kControls = Path({{2, 0}, {23, 0, kAddrByKind}});
// The controls area that the controls container hands out at subordinate index 7; the strip and
// ring keys below extend it.
const CDataKey kArea2 = Path({{2, 0}, {23, 0, kAddrByKind}, {24, 2, kAddrByKind}});

/// One item: its number, the path its read goes to, and its size and behaviour.
struct SItemRow
{
    // Item number asked of the grouping under test.
    EDriverDataItem item;
    // Expected path text of the single read that GetValue sends, in the recording driver's
    // "parameter.selector" form.
    std::string path;
    // Expected value size in bytes; it must match both the item's ValueSize and the size of the
    // recorded read.
    std::uint32_t size;
    // Rows left at the default expect a live item; rows that name kBehaviourApply expect an item
    // whose writes are held until Apply.
    EBehaviourType behaviour = kBehaviourLive;
};

class TabletControlsTest : public ::testing::Test
{
protected:
    // Stops each test at once when the recording driver is not serving, and reports its error
    // instead of a long run of failed reads.
    void SetUp() override { ASSERT_TRUE(mDriver.IsServing()) << mDriver.Error(); }

    // Makes and initialises a grouping of type T at key. EXPECT_EQ is used because gtest's
    // ASSERT_* macros return void and cannot appear in a function that returns a value, so a
    // failed Init is reported but the grouping is still returned.
    template <typename T> std::unique_ptr<T> Make(const CDataKey& key)
    {
        auto grouping = std::make_unique<T>();
        EXPECT_EQ(grouping->Init(key), kNoErr);
        return grouping;
    }

    /// Gets each row's item from grouping, reads it, and checks the read on the wire.
    void ExpectItems(CDataGrouping& grouping, const std::vector<SItemRow>& rows)
    {
        // Rows are checked in order, and each row makes its own item, so a failure in one row
        // names that item number through the trace.
        for (const SItemRow& row : rows)
        {
            SCOPED_TRACE(::testing::Message() << "item " << row.item);
            CDriverData* item = nullptr;
            // ASSERT ends only the current call of this helper on failure, so a missing item does
            // not lead to dereferencing null below.
            ASSERT_EQ(grouping.GetDriverDataItem(row.item, item), kNoErr);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->ValueSize(), row.size);
            // Behaviours are compared by identity with the shared instance that
            // CBehaviour::Instance returns for the kind.
            EXPECT_EQ(item->Behaviour(), CBehaviour::Instance(row.behaviour));
            // The log is cleared just before GetValue so that only this item's read is counted;
            // reads made while creating the item would otherwise add to it.
            mDriver.ClearRequests();
            // 256 bytes covers the largest size in any row here, the 256-byte strings.
            std::uint8_t value[256] = {};
            EXPECT_EQ(item->GetValue(value), kNoErr);
            const auto reads = mDriver.Requests(kCmdGet);
            // Exactly one read is expected, so an item that reads twice or reads from the cache
            // fails here.
            ASSERT_EQ(reads.size(), 1u);
            EXPECT_EQ(reads[0].path, row.path);
            EXPECT_EQ(reads[0].size, row.size);
        }
    }

    StDriverTestEnvironment mEnvironment;
    CRecordingDriver mDriver;
};

TEST_F(TabletControlsTest, ButtonItemsReachTheirParameters)
{
    // Button 2 of tool record 0, a plain button rather than the tip at control 1.
    auto button = Make<CButton>(Path({{2, 0}, {4, 0}, {11, 2}}));
    // Modifier items select their bit through the selector of parameter 104, for example 104.16
    // for modifier 16. The combined modifiers item uses selector 0 and, like the function, is held
    // for Apply.
    ExpectItems(*button, {
                             {kItemButtonText, "2.0/4.0/11.2/29.0", 256},
                             {kItemButtonFunction, "2.0/4.0/11.2/41.0", 4, kBehaviourApply},
                             {kItemButtonModifiers, "2.0/4.0/11.2/104.0", 2, kBehaviourApply},
                             {kItemButtonModifier4, "2.0/4.0/11.2/104.4", 2},
                             {kItemButtonModifier2, "2.0/4.0/11.2/104.2", 2},
                             {kItemButtonModifier1, "2.0/4.0/11.2/104.1", 2},
                             {kItemButtonModifier16, "2.0/4.0/11.2/104.16", 2},
                             {kItemButtonModifier8, "2.0/4.0/11.2/104.8", 2},
                             {kItemButtonModifier32, "2.0/4.0/11.2/104.32", 2},
                             {kItemButtonKeystroke, "2.0/4.0/11.2/238.0", 256},
                             {kItemButtonApplication, "2.0/4.0/11.2/240.0", 256},
                             {kItemButtonFunctionName, "2.0/4.0/11.2/241.0", 256},
                             {kItemButtonAllowedFunctions, "2.0/4.0/11.2/268.0", 256},
                             {kItemFunctionMenuHidden, "2.0/4.0/11.2/210.0", 1},
                         });
    CDriverData* item = nullptr;
    // A wheel item number is outside what a button serves: the call fails with kErrBadRequest and
    // leaves the out pointer null.
    EXPECT_EQ(button->GetDriverDataItem(kItemWheelParam108, item), kErrBadRequest);
    EXPECT_EQ(item, nullptr);
}

TEST_F(TabletControlsTest, TipItemsReachTheToolTheTabletAndTheToolInProximity)
{
    // The tool in proximity is reported at 190.4 (type) and 190.5 (serial). Item 111 builds its
    // path from these two values, as the 4.7@1/4.4660@1 row shows, since 0x1234 is 4660.
    mDriver.SetValueOf(Path({{2, 0}, {190, 4}}), std::uint16_t{7});
    mDriver.SetValueOf(Path({{2, 0}, {190, 5}}), std::uint32_t{0x1234});
    auto tip = Make<CPressureButton>(kTip);
    // Besides the tip's own parameters, the tip serves items from its tool record (38.0), from the
    // tablet (93.0 and 168.8) and from the proximity reading (190.x).
    ExpectItems(*tip, {
                          {kItemToolSerialID, "2.0/4.0/38.0", 4},
                          {kItemPressureThreshold, "2.0/4.0/11.1/43.0", 2},
                          {kItemPressureCurve, "2.0/4.0/11.1/109.0", 12},
                          {kItemPenParam42, "2.0/4.0/11.1/42.0", 2},
                          {kItemPressureRange, "2.0/93.0", 16},
                          {kItemProximitySerialID, "2.0/190.5", 4},
                          {kItemProximityToolType, "2.0/190.4", 2},
                          {kItemPenParam111, "2.0/4.7@1/4.4660@1/11.1/111.0", 2},
                          {kItemPenParam245, "2.0/4.0/11.1/245.0", 4},
                          {kItemPenReading168, "2.0/168.8", 2},
                          {kItemButtonFunction, "2.0/4.0/11.1/41.0", 4, kBehaviourApply},
                      });
}

TEST_F(TabletControlsTest, TheProximityItemFailsWithTheReadsOfTheToolInProximity)
{
    // The tip is made before the failure is scripted. Init therefore succeeds, and only the later
    // read of the proximity serial fails.
    auto tip = Make<CPressureButton>(kTip);
    mDriver.ScriptResult(Path({{2, 0}, {190, 5}}), kCmdGet, kErrNotFound);
    CDriverData* item = nullptr;
    // The failed read is passed back unchanged as kErrNotFound.
    EXPECT_EQ(tip->GetDriverDataItem(kItemPenParam111, item), kErrNotFound);
    // A failed item is not kept in the grouping's map, so the next request builds it again.
    EXPECT_EQ(tip->GetDriverDataItemFromMap(kItemPenParam111), nullptr);
    mDriver.ScriptResult(Path({{2, 0}, {190, 5}}), kCmdGet, kNoErr);
    EXPECT_EQ(tip->GetDriverDataItem(kItemPenParam111, item), kNoErr);
    // Nothing was set at 190.4 or 190.5 in this test, so both read as 0 and the rebuilt path
    // carries 4.0@1/4.0@1.
    EXPECT_EQ(CRecordingDriver::PathText(item->Key()), "2.0/4.0@1/4.0@1/11.1/111.0");
}

TEST_F(TabletControlsTest, TheToolTypeChoosesTheFeelTablesFamily)
{
    struct SRow
    {
        std::uint16_t toolType;
        CPressureButton::EPressureFamily family;
    };
    // FamilyForToolType is static and needs no driver. Types 3 and 999 fall outside the Orvel,
    // Dravo and Pexa rows here and come back as Ilko.
    const SRow rows[] = {
        {0, CPressureButton::kFamilyOrvel},  {2, CPressureButton::kFamilyOrvel},
        {52, CPressureButton::kFamilyOrvel}, {7, CPressureButton::kFamilyIlko},
        {75, CPressureButton::kFamilyIlko},  {42, CPressureButton::kFamilyDravo},
        {73, CPressureButton::kFamilyDravo}, {53, CPressureButton::kFamilyPexa},
        {74, CPressureButton::kFamilyPexa},  {3, CPressureButton::kFamilyIlko},
        {999, CPressureButton::kFamilyIlko},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "tool type " << row.toolType);
        EXPECT_EQ(CPressureButton::FamilyForToolType(row.toolType), row.family);
    }
}

TEST_F(TabletControlsTest, TheTipsThresholdAndCurveAreOfTheToolsFamily)
{
    // Tool type of record 0. The tip reads it to choose which family's threshold and curve classes
    // it builds.
    const CDataKey toolType = Path({{2, 0}, {4, 0}, {115, 0}});
    struct SRow
    {
        std::uint16_t toolType;
        const std::type_info& threshold;
        const std::type_info& curve;
    };
    const SRow rows[] = {
        {42, typeid(CClickThresholdDataDravo), typeid(CPressureBezierDataDravo)},
        {999, typeid(CClickThresholdDataIlko), typeid(CPressureBezierDataIlko)},
        {2, typeid(CClickThresholdDataOrvel), typeid(CPressureBezierDataOrvel)},
        {53, typeid(CClickThresholdDataPexa), typeid(CPressureBezierDataPexa)},
    };
    // Each row makes a new tip after setting the type, so every tip reads the type that row wrote.
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "tool type " << row.toolType);
        mDriver.SetValueOf(toolType, row.toolType);
        auto tip = Make<CPressureButton>(kTip);
        CDriverData* threshold = nullptr;
        CDriverData* curve = nullptr;
        ASSERT_EQ(tip->GetDriverDataItem(kItemClickThresholdLevel, threshold), kNoErr);
        ASSERT_EQ(tip->GetDriverDataItem(kItemPressureCurveLevel, curve), kNoErr);
        // typeid on the dereferenced pointer gives the dynamic type, so the concrete family class
        // is compared and not CDriverData.
        EXPECT_EQ(typeid(*threshold), row.threshold);
        EXPECT_EQ(typeid(*curve), row.curve);
    }
}

TEST_F(TabletControlsTest, AFailedToolTypeReadFailsTheFeelItemsUntilItSucceeds)
{
    const CDataKey toolType = Path({{2, 0}, {4, 0}, {115, 0}});
    // The tool type read fails before the tip is made. Init still succeeds, so the type is read
    // only when the feel items are asked for.
    mDriver.ScriptResult(toolType, kCmdGet, kErrGeneric);
    auto tip = Make<CPressureButton>(kTip);
    CDriverData* item = nullptr;
    // All three items depend on the tool type, and each must fail with the scripted error.
    for (const EDriverDataItem number :
         {kItemClickThresholdLevel, kItemPressureCurveLevel, kItemPressureFeel})
    {
        SCOPED_TRACE(::testing::Message() << "item " << number);
        EXPECT_EQ(tip->GetDriverDataItem(number, item), kErrGeneric);
        // Nothing is cached after these failures, so a later successful read can build the items.
        EXPECT_EQ(tip->GetDriverDataItemFromMap(number), nullptr);
    }
    mDriver.ScriptResult(toolType, kCmdGet, kNoErr);
    ASSERT_EQ(tip->GetDriverDataItem(kItemPressureFeel, item), kNoErr);
    EXPECT_NE(dynamic_cast<CPressureFeelData*>(item), nullptr);
    ASSERT_EQ(tip->GetDriverDataItem(kItemPressureProfile, item), kNoErr);
    // The profile holds a 2-byte threshold and a 12-byte curve (six 16-bit values), 14 bytes in
    // all.
    EXPECT_EQ(item->ValueSize(), 2u + 12u);
}

TEST_F(TabletControlsTest, TheFeelSliderWritesThresholdAndCurveOfTheFamily)
{
    // Type 2 maps to the Orvel family in the family table above.
    mDriver.SetValueOf(Path({{2, 0}, {4, 0}, {115, 0}}), std::uint16_t{2}); // Orvel
    // The pressure range at 93.0 is four 32-bit values, 16 bytes; here it runs from 0 to 1023.
    mDriver.SetValueOf(Path({{2, 0}, {93, 0}}), std::array<std::int32_t, 4>{0, 1023, 0, 0});
    auto tip = Make<CPressureButton>(kTip);
    CDriverData* feel = nullptr;
    ASSERT_EQ(tip->GetDriverDataItem(kItemPressureFeel, feel), kNoErr);
    const std::uint16_t level = 3;
    // One 16-bit level set through the feel writes both the threshold and the curve right away,
    // with no Apply.
    EXPECT_EQ(feel->ChangeValue(&level), kNoErr);
    // For Orvel at level 3 over the 0 to 1023 range, the threshold becomes 61.
    EXPECT_EQ(mDriver.ValueOf<std::uint16_t>(Path({{2, 0}, {4, 0}, {11, 1}, {43, 0}})), 61);
    const auto curve =
        mDriver.ValueOf<std::array<std::uint16_t, 6>>(Path({{2, 0}, {4, 0}, {11, 1}, {109, 0}}));
    // The curve's second value matches the threshold (61), and its third and fourth values are
    // 511. Only these three values are checked.
    EXPECT_EQ(curve[1], 61);
    EXPECT_EQ(curve[2], 511);
    EXPECT_EQ(curve[3], 511);
}

TEST_F(TabletControlsTest, WheelStripRingAndToggleItemsReachTheirParameters)
{
    // Wheel 32 of tool record 1. Its items use the same parameter numbers as a button's (41, 104,
    // 210) under the wheel's path.
    auto wheel = Make<CWheelDataGrouping>(Path({{2, 0}, {4, 1}, {11, 32}}));
    // The wheel has two keystrokes and two keystroke names, at selectors 0 and 1 of parameters 153
    // and 211.
    ExpectItems(*wheel, {
                            {kItemControlFunction, "2.0/4.1/11.32/41.0", 4},
                            {kItemWheelParam108, "2.0/4.1/11.32/108.0", 2},
                            {kItemFunctionMenuHidden, "2.0/4.1/11.32/210.0", 1},
                            {kItemWheelKeystroke0, "2.0/4.1/11.32/153.0", 256},
                            {kItemWheelKeystroke1, "2.0/4.1/11.32/153.1", 256},
                            {kItemWheelKeystrokeName0, "2.0/4.1/11.32/211.0", 256},
                            {kItemWheelKeystrokeName1, "2.0/4.1/11.32/211.1", 256},
                            {kItemWheelModifiers, "2.0/4.1/11.32/104.0", 2},
                            {kItemWheelModifier4, "2.0/4.1/11.32/104.4", 2},
                            {kItemWheelModifier2, "2.0/4.1/11.32/104.2", 2},
                            {kItemWheelModifier1, "2.0/4.1/11.32/104.1", 2},
                            {kItemWheelModifier16, "2.0/4.1/11.32/104.16", 2},
                            {kItemWheelModifier8, "2.0/4.1/11.32/104.8", 2},
                        });

    CDataKey stripKey(kArea2);
    // AddKey returns the key, so calls chain. This adds the strips sub-area by kind (11.4@1) and
    // then strip 1 by index.
    stripKey.AddKey(11, 4, kAddrByKind).AddKey(11, 1);
    auto strip = Make<CTouchStrip>(stripKey);
    const std::string s = "2.0/23.0@1/24.2@1/11.4@1/11.1/";
    ExpectItems(*strip, {
                            {kItemTabletModel, "2.0/124.0", 2},
                            {kItemStripFunction, s + "41.0", 4},
                            {kItemStripParam108, s + "108.0", 2},
                            {kItemStripKeystroke0, s + "153.0", 256},
                            {kItemStripKeystroke1, s + "153.1", 256},
                            {kItemStripKeystrokeName0, s + "211.0", 256},
                            {kItemStripKeystrokeName1, s + "211.1", 256},
                            {kItemStripModifier4, s + "104.4", 2},
                            {kItemStripModifier2, s + "104.2", 2},
                            {kItemStripModifier1, s + "104.1", 2},
                            {kItemStripModifier16, s + "104.16", 2},
                            {kItemStripModifier8, s + "104.8", 2},
                        });

    CDataKey ringKey(kArea2);
    ringKey.AddKey(11, 5, kAddrByKind).AddKey(11, 0);
    auto ring = Make<CTouchRing>(ringKey);
    ExpectItems(*ring, {
                           {kItemRingFunction, "2.0/23.0@1/24.2@1/11.5@1/11.0/41.13", 4},
                           {kItemRingParam108, "2.0/23.0@1/24.2@1/11.5@1/11.0/108.13", 2},
                           {kItemRingParam273, "2.0/23.0@1/24.2@1/11.5@1/11.0/273.13", 2},
                       });

    // The display toggle lives under parameter 12 of the tablet, reached by kind.
    auto toggle = Make<CDisplayToggle>(Path({{2, 0}, {12, 0, kAddrByKind}}));
    ExpectItems(*toggle, {
                             {kItemMappingsParam140, "2.0/12.0@1/140.0", 2},
                             {kItemTabletSizeRecord, "2.0/12.0@1/92.0", 48},
                             {kItemToggleParam266, "2.0/12.0@1/266.0", 2},
                             {kItemToggleProportions, "2.0/12.0@1/152.0", 2},
                             {kItemToggleTabletAreaKind, "2.0/12.0@1/149.0", 2},
                             {kItemToggleRect, "2.0/12.0@1/271.0", 16},
                         });
}

TEST_F(TabletControlsTest, ContainerItemsReadTheTabletModelOnTheTabletsOwnPath)
{
    auto controls = Make<CTabletControlsGrouping>(kControls);
    ExpectItems(*controls, {
                               {kItemTabletModel, "2.0/124.0", 2},
                               {kItemControlsCount, "2.0/23.0@1/28.0", 1},
                               {kItemControlsParam250, "2.0/23.0@5/250.0", 2},
                               {kItemControlsParam249Sel10, "2.0/23.0@5/249.10", 2},
                               {kItemControlsParam249Sel11, "2.0/23.0@5/249.11", 2},
                           });
    // Index 7 of the controls container gives the area at 24.2, the same path as kArea2.
    auto* area = dynamic_cast<CTabletControlsArea*>(controls->GetSubordinate(7, kSubPrimary));
    ASSERT_NE(area, nullptr);
    // Sub-area 3 is the strips area, at 11.4 (see the children test below).
    auto* strips = area->GetSubordinate(3, kSubPrimary);
    ASSERT_NE(strips, nullptr);
    // The strips area serves the parameter 250 and 249 items under its own path, and the tablet
    // model at the tablet's path.
    ExpectItems(*strips, {
                             {kItemTabletModel, "2.0/124.0", 2},
                             {kItemControlsParam250, "2.0/23.0@1/24.2@1/23.0@5/250.0", 2},
                             {kItemControlsParam249Sel10, "2.0/23.0@1/24.2@1/23.0@5/249.10", 2},
                             {kItemControlsParam249Sel11, "2.0/23.0@1/24.2@1/23.0@5/249.11", 2},
                         });
    // Sub-areas 0 to 2 (buttons, buttons and wheels) serve only the tablet model and refuse
    // parameter 250.
    for (const std::uint32_t index : {0u, 1u, 2u})
    {
        SCOPED_TRACE(::testing::Message() << "sub-area " << index);
        CDataGrouping* sub = area->GetSubordinate(index, kSubPrimary);
        ASSERT_NE(sub, nullptr);
        ExpectItems(*sub, {{kItemTabletModel, "2.0/124.0", 2}});
        CDriverData* item = nullptr;
        EXPECT_EQ(sub->GetDriverDataItem(kItemControlsParam250, item), kErrBadRequest);
    }
    CDriverData* item = nullptr;
    // The controls area itself serves no items, not even the tablet model.
    EXPECT_EQ(area->GetDriverDataItem(kItemTabletModel, item), kErrBadRequest);
    EXPECT_EQ(area->GetDriverDataItem(kItemTabletModel, item), kErrBadRequest);
    auto* ringArea = area->GetSubordinate(5, kSubPrimary);
    ASSERT_NE(ringArea, nullptr);
    // The pointer is set to something non-null so the next check proves the call wrote null.
    item = reinterpret_cast<CDriverData*>(area); // anything but none
    // The ring area accepts the ring function number with kNoErr but hands out no item for it.
    EXPECT_EQ(ringArea->GetDriverDataItem(kItemRingFunction, item), kNoErr);
    EXPECT_EQ(item, nullptr);
}

TEST_F(TabletControlsTest, ContainersHandOutTheirChildrenAtTheirPaths)
{
    auto controls = Make<CTabletControlsGrouping>(kControls);
    struct SRow
    {
        std::uint32_t index;
        const char* path; ///< none expected when empty
    };
    // Only indexes 5, 7 and 8 give areas here: 5 at 24.0, 7 at 24.2 (checked below), 8 at 24.3.
    // Indexes 0, 4 and 9 give none. An empty path marks a row that expects null.
    const SRow areas[] = {
        {4, ""}, {5, "2.0/23.0@1/24.0@1"}, {8, "2.0/23.0@1/24.3@1"}, {9, ""}, {0, ""}};
    for (const SRow& row : areas)
    {
        SCOPED_TRACE(::testing::Message() << "controls subordinate " << row.index);
        CDataGrouping* child = controls->GetSubordinate(row.index, kSubPrimary);
        EXPECT_EQ(child == nullptr, std::string(row.path).empty());
        if (child != nullptr)
        {
            EXPECT_EQ(CRecordingDriver::PathText(child->Key()), row.path);
            // A second request returns the same object, so the container keeps the child it made.
            EXPECT_EQ(controls->GetSubordinate(row.index, kSubPrimary), child) << "kept";
        }
    }
    // Extras are a separate container and hold nothing at index 5.
    EXPECT_EQ(controls->GetSubordinate(5, kSubExtras), nullptr);
    // The primary count stays 0 even though children are handed out above.
    EXPECT_EQ(controls->GetNumberSubordinate(kSubPrimary), 0u);

    auto* area = controls->GetSubordinate(7, kSubPrimary);
    ASSERT_NE(area, nullptr);
    const std::string a = "2.0/23.0@1/24.2@1/";
    // Area index 3 maps to sub-area 11.4 and index 5 to 11.5. Indexes 4 and 6 give nothing.
    const SRow subAreas[] = {{0, "11.0@1"}, {1, "11.1@1"}, {2, "11.2@1"}, {3, "11.4@1"},
                             {4, ""},       {5, "11.5@1"}, {6, ""}};
    for (const SRow& row : subAreas)
    {
        SCOPED_TRACE(::testing::Message() << "area subordinate " << row.index);
        CDataGrouping* child = area->GetSubordinate(row.index, kSubPrimary);
        EXPECT_EQ(child == nullptr, std::string(row.path).empty());
        if (child != nullptr)
        {
            EXPECT_EQ(CRecordingDriver::PathText(child->Key()), a + row.path);
        }
    }
    EXPECT_EQ(area->GetSubordinate(0, kSubMappings), nullptr);
    EXPECT_NE(dynamic_cast<CTabletButtonsArea*>(area->GetSubordinate(1, kSubPrimary)), nullptr);
    EXPECT_NE(dynamic_cast<CTabletWheelArea*>(area->GetSubordinate(2, kSubPrimary)), nullptr);
    EXPECT_NE(dynamic_cast<CTouchStripArea*>(area->GetSubordinate(3, kSubPrimary)), nullptr);
    EXPECT_NE(dynamic_cast<CTouchRingArea*>(area->GetSubordinate(5, kSubPrimary)), nullptr);

    // The areas of controls hand out their controls in any container.
    CDataGrouping* buttons = area->GetSubordinate(0, kSubPrimary);
    // The buttons area answers index 17 even for the applications container. The button comes out
    // at 11.17 by index, and the primary container returns the same object.
    CDataGrouping* button = buttons->GetSubordinate(17, kSubApplications);
    ASSERT_NE(dynamic_cast<CButton*>(button), nullptr);
    EXPECT_EQ(CRecordingDriver::PathText(button->Key()), a + "11.0@1/11.17");
    EXPECT_EQ(buttons->GetSubordinate(17, kSubPrimary), button);
    // The wheels area hands out wheel 0 through the extras container too.
    CDataGrouping* wheel = area->GetSubordinate(2, kSubPrimary)->GetSubordinate(0, kSubExtras);
    ASSERT_NE(dynamic_cast<CWheelDataGrouping*>(wheel), nullptr);
    EXPECT_EQ(CRecordingDriver::PathText(wheel->Key()), a + "11.2@1/11.0");
}

TEST_F(TabletControlsTest, AStripAreaHoldsThreeStripsAndARingAreaOneRing)
{
    // The area is made straight from kArea2, not through the controls container, and gives the
    // same children.
    auto area = Make<CTabletControlsArea>(kArea2);
    CDataGrouping* strips = area->GetSubordinate(3, kSubPrimary);
    ASSERT_NE(strips, nullptr);
    // The strips area holds strips 0 to 2 only, so index 3 is null.
    EXPECT_EQ(strips->GetSubordinate(3, kSubPrimary), nullptr);
    // Indexes are asked out of order; each strip's last segment still equals the index asked for.
    for (const std::uint32_t index : {2u, 0u, 1u})
    {
        CDataGrouping* strip = strips->GetSubordinate(index, kSubPrimary);
        ASSERT_NE(dynamic_cast<CTouchStrip*>(strip), nullptr);
        EXPECT_EQ(CRecordingDriver::PathText(strip->Key()),
                  "2.0/23.0@1/24.2@1/11.4@1/11." + std::to_string(index));
    }
    CDataGrouping* rings = area->GetSubordinate(5, kSubPrimary);
    CDataGrouping* ring = rings->GetSubordinate(0, kSubPrimary);
    ASSERT_NE(dynamic_cast<CTouchRing*>(ring), nullptr);
    // The ring area returns its one ring for index 1 as well as for 0.
    EXPECT_EQ(rings->GetSubordinate(1, kSubPrimary), ring);
    EXPECT_EQ(CRecordingDriver::PathText(ring->Key()), "2.0/23.0@1/24.2@1/11.5@1/11.0");
}

TEST_F(TabletControlsTest, ControlsWithoutAnEntryInTheDriverCannotBeMade)
{
    // Init of the controls container reads 116.0 under it; a failed read fails Init with the same
    // error.
    const CDataKey probe = Path({{2, 0}, {23, 0, kAddrByKind}, {116, 0}});
    mDriver.ScriptResult(probe, kCmdGet, kErrNotFound);
    CTabletControlsGrouping controls;
    EXPECT_EQ(controls.Init(kControls), kErrNotFound);
    mDriver.ScriptResult(probe, kCmdGet, kNoErr);
    mDriver.ClearRequests();
    // The same object can be initialised again after a failed Init.
    EXPECT_EQ(controls.Init(kControls), kNoErr);
    const auto reads = mDriver.Requests(kCmdGet, &probe);
    ASSERT_EQ(reads.size(), 1u);
    // The probe is read once, 4 bytes wide, on a successful Init.
    EXPECT_EQ(reads[0].size, 4u);
}

TEST_F(TabletControlsTest, TheTabletMenuHasAsManyEntriesAsTheDriverCounts)
{
    // A tablet menu by kind; its entry count is read from 146.0 under it.
    const CDataKey menuKey = Path({{2, 0}, {23, 4, kAddrByKind}});
    CDataKey count(menuKey);
    count.AddKey(146, 0);

    // With no count set, Init still succeeds and the menu has no entries.
    CTabletMenu empty;
    ASSERT_EQ(empty.Init(menuKey), kNoErr); // the recording driver reads 0 for an unset count
    EXPECT_EQ(empty.GetNumberSubordinate(kSubPrimary), 0u);
    EXPECT_EQ(empty.GetSubordinate(0, kSubPrimary), nullptr);

    mDriver.SetValueOf(count, std::uint16_t{3});
    CTabletMenu menu;
    ASSERT_EQ(menu.Init(menuKey), kNoErr);
    EXPECT_EQ(menu.GetNumberSubordinate(kSubPrimary), 3u);
    // One extra is counted, but the extras container hands out nothing at index 0.
    EXPECT_EQ(menu.GetNumberSubordinate(kSubExtras), 1u);
    EXPECT_EQ(menu.GetSubordinate(3, kSubPrimary), nullptr);
    EXPECT_EQ(menu.GetSubordinate(0, kSubExtras), nullptr);
    CDataGrouping* entry = menu.GetSubordinate(2, kSubPrimary);
    ASSERT_NE(dynamic_cast<CButton*>(entry), nullptr);
    // Entries are buttons at 24.<index> by index under the menu, so entry 2 is at 24.2.
    EXPECT_EQ(CRecordingDriver::PathText(entry->Key()), "2.0/23.4@1/24.2");

    CDriverData* row = nullptr;
    // The selected row never touches the driver: it reads 0, is 4 bytes, and has the no-driver
    // behaviour.
    ASSERT_EQ(menu.GetDriverDataItem(kItemSelectedRow, row), kNoErr);
    std::uint32_t selected = 99;
    EXPECT_EQ(row->GetValue(&selected), kNoErr);
    EXPECT_EQ(selected, 0u);
    EXPECT_EQ(row->ValueSize(), 4u);
    EXPECT_EQ(row->Behaviour(), CBehaviour::Instance(kBehaviourNoDriver));
    CDriverData* other = nullptr;
    EXPECT_EQ(menu.GetDriverDataItem(kItemButtonFunction, other), kErrBadRequest);

    // A failed count read makes Init return that error.
    mDriver.ScriptResult(count, kCmdGet, kErrGeneric);
    CTabletMenu broken;
    EXPECT_EQ(broken.Init(menuKey), kErrGeneric);
}

TEST_F(TabletControlsTest, AResetTabletMenuReachesTheDriverOnApply)
{
    const CDataKey menuKey = Path({{2, 0}, {23, 0, kAddrByKind}});
    CDataKey count(menuKey);
    count.AddKey(146, 0);
    // Two entries. Entry 1's function holds 8 and defaults to 3, so Reset changes it.
    mDriver.SetValueOf(count, std::uint16_t{2});
    const CDataKey function1 = Path({{2, 0}, {23, 0, kAddrByKind}, {24, 1}, {41, 0}});
    mDriver.SetValueOf(function1, std::uint32_t{8});
    mDriver.SetDefaultOf(function1, std::uint32_t{3});

    CTabletMenu menu;
    ASSERT_EQ(menu.Init(menuKey), kNoErr);
    mDriver.ClearRequests();
    // Reset makes every entry and asks each for its defaults.
    EXPECT_EQ(menu.Reset(), kNoErr);
    // Every entry was made and reset, the function items first in each.
    const auto defaults = mDriver.Paths(kCmdGetDefault);
    // Each entry asks for 10 defaults, the same ten paths a button's Reset reads, so 2 entries
    // give 20. Index 10 is therefore the second entry's function.
    ASSERT_EQ(defaults.size(), 20u);
    EXPECT_EQ(defaults[0], "2.0/23.0@1/24.0/41.0");
    EXPECT_EQ(defaults[10], "2.0/23.0@1/24.1/41.0");
    // The function has Apply behaviour, so Reset only stages its default.
    EXPECT_TRUE(mDriver.Requests(kCmdSet, &function1).empty()) << "a function waits for Apply";

    EXPECT_EQ(menu.Apply(), kNoErr);
    // Apply then writes the staged default 3 over the 8.
    EXPECT_EQ(mDriver.ValueOf<std::uint32_t>(function1), 3u);
}

TEST_F(TabletControlsTest, AButtonResetsAndAppliesItsFunctionAndWhatItNeeds)
{
    auto button = Make<CButton>(Path({{2, 0}, {4, 0}, {11, 2}}));
    // Apply on a fresh button has no made items to write, so it sends no request at all.
    EXPECT_EQ(button->Apply(), kNoErr);
    EXPECT_TRUE(mDriver.Requests().empty()) << "nothing made, nothing applied";

    EXPECT_EQ(button->Reset(), kNoErr);
    const std::string b = "2.0/4.0/11.2/";
    // Reset reads the function first, then keystroke, function name, application, and the modifier
    // bits.
    const std::vector<std::string> expected = {b + "41.0",  b + "238.0", b + "241.0", b + "240.0",
                                               b + "104.4", b + "104.2", b + "104.1", b + "104.16",
                                               b + "104.8", b + "104.32"};
    EXPECT_EQ(mDriver.Paths(kCmdGetDefault), expected);

    CDriverData* function = nullptr;
    ASSERT_EQ(button->GetDriverDataItem(kItemButtonFunction, function), kNoErr);
    const std::uint32_t keystroke = 8;
    // 8 is staged on the function, which waits for Apply.
    ASSERT_EQ(function->ChangeValue(&keystroke), kNoErr);
    mDriver.ClearRequests();
    EXPECT_EQ(button->Apply(), kNoErr);
    // Only the changed function is written on Apply.
    EXPECT_EQ(mDriver.Paths(kCmdSet), std::vector<std::string>{b + "41.0"});
}

TEST_F(TabletControlsTest, ATipResetsItsFeelBeforeItsButtonItems)
{
    // The pressure range must be set for the feel to reset (compare the feel slider test).
    mDriver.SetValueOf(Path({{2, 0}, {93, 0}}), std::array<std::int32_t, 4>{0, 1023, 0, 0});
    auto tip = Make<CPressureButton>(kTip);
    mDriver.ClearRequests();
    EXPECT_EQ(tip->Reset(), kNoErr);
    const auto defaults = mDriver.Paths(kCmdGetDefault);
    // Two feel defaults (threshold, curve) come before the button's own ten, 12 in all.
    ASSERT_EQ(defaults.size(), 12u);
    EXPECT_EQ(defaults[0], "2.0/4.0/11.1/43.0");  // the threshold, through the feel
    EXPECT_EQ(defaults[1], "2.0/4.0/11.1/109.0"); // the curve
    EXPECT_EQ(defaults[2], "2.0/4.0/11.1/41.0");  // then the button's own
}

TEST_F(TabletControlsTest, AControlsAreaResetsItsButtonsStripsAndWheelsButLeavesTheRing)
{
    auto controls = Make<CTabletControlsGrouping>(kControls);
    CDataGrouping* area = controls->GetSubordinate(7, kSubPrimary);
    ASSERT_NE(area, nullptr);
    // Each line makes one control so that Reset has something to reach. Unmade controls are not
    // reset.
    area->GetSubordinate(0, kSubPrimary)->GetSubordinate(0, kSubPrimary);
    area->GetSubordinate(1, kSubPrimary)->GetSubordinate(3, kSubPrimary);
    area->GetSubordinate(2, kSubPrimary)->GetSubordinate(0, kSubPrimary);
    area->GetSubordinate(3, kSubPrimary)->GetSubordinate(1, kSubPrimary);
    CDataGrouping* ringArea = area->GetSubordinate(5, kSubPrimary);
    ringArea->GetSubordinate(0, kSubPrimary);
    // Index 5 gives the area at 24.0, which holds no made controls and adds no defaults.
    controls->GetSubordinate(5, kSubPrimary); // an area with nothing in it

    mDriver.ClearRequests();
    EXPECT_EQ(controls->Reset(), kNoErr);
    std::vector<std::string> firstOfEach;
    // Only the paths ending in /41.0 or /41.13 are kept: the first default of each control, so
    // each made control appears once.
    for (const std::string& path : mDriver.Paths(kCmdGetDefault))
        if (path.ends_with("/41.0") || path.ends_with("/41.13"))
            firstOfEach.push_back(path);
    const std::string a = "2.0/23.0@1/24.2@1/";
    // Order is buttons area 11.0, buttons area 11.1, strips 11.4, then wheels 11.2. The made ring
    // at 11.5 is missing.
    const std::vector<std::string> expected = {a + "11.0@1/11.0/41.0", a + "11.1@1/11.3/41.0",
                                               a + "11.4@1/11.1/41.0", a + "11.2@1/11.0/41.0"};
    EXPECT_EQ(firstOfEach, expected) << "the ring is reset where its view is, not here";

    // The ring area itself still resets its ring.
    mDriver.ClearRequests();
    // Reset called on the ring area directly does reach the ring.
    EXPECT_EQ(ringArea->Reset(), kNoErr);
    const std::vector<std::string> ring = mDriver.Paths(kCmdGetDefault);
    ASSERT_FALSE(ring.empty());
    EXPECT_EQ(ring.front(), a + "11.5@1/11.0/41.13");

    // Apply writes the buttons' pending functions in both buttons areas.
    for (const std::uint32_t kind : {0u, 1u})
    {
        CDriverData* function = nullptr;
        CDataGrouping* button =
            area->GetSubordinate(kind, kSubPrimary)->GetSubordinate(kind == 0 ? 0 : 3, kSubPrimary);
        ASSERT_EQ(button->GetDriverDataItem(kItemButtonFunction, function), kNoErr);
        const std::uint32_t code = 20 + kind;
        ASSERT_EQ(function->ChangeValue(&code), kNoErr);
    }
    mDriver.ClearRequests();
    EXPECT_EQ(controls->Apply(), kNoErr);
    const std::vector<std::string> written = {a + "11.0@1/11.0/41.0", a + "11.1@1/11.3/41.0"};
    // Apply of the container writes the two staged functions and nothing else, in area order.
    EXPECT_EQ(mDriver.Paths(kCmdSet), written);
}

TEST_F(TabletControlsTest, TheDisplayToggleResetsItsOwnSettings)
{
    auto toggle = Make<CDisplayToggle>(Path({{2, 0}, {12, 0, kAddrByKind}}));
    const CDataKey proportions = Path({{2, 0}, {12, 0, kAddrByKind}, {152, 0}});
    // Proportions hold 2 with a default of 1.
    mDriver.SetValueOf(proportions, std::uint16_t{2});
    mDriver.SetDefaultOf(proportions, std::uint16_t{1});
    EXPECT_EQ(toggle->Reset(), kNoErr);
    const std::string t = "2.0/12.0@1/";
    const std::vector<std::string> expected = {t + "266.0", t + "152.0", t + "149.0", t + "271.0"};
    // The toggle's reset covers four of its items, not the mappings, size record or other readers
    // it also serves.
    EXPECT_EQ(mDriver.Paths(kCmdGetDefault), expected);
    // The toggle's items are live, so Reset writes the default at once.
    EXPECT_EQ(mDriver.ValueOf<std::uint16_t>(proportions), 1);
    mDriver.ClearRequests();
    EXPECT_EQ(toggle->Apply(), kNoErr);
    EXPECT_TRUE(mDriver.Requests(kCmdSet).empty()) << "its settings are live";
}
} // namespace
