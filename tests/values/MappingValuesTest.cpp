// Mapping values over their component items: portion rectangles, area choices, proportions and
// the mapping picture.
#include "values/CKolvoPoint.h"
#include "values/CMappingDisplayAreaData.h"
#include "values/CMappingProportionOnOff.h"
#include "values/CMappingRectData.h"
#include "values/CMappingTabletAreaData.h"
#include "values/CMappingThumbData.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace
{
// The int32 limits where the rectangle arithmetic must refuse or clamp rather than wrap.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

/// A pane-only component: the values' arithmetic without a driver. It counts the operations
/// that reach it and answers them with a scripted result.
class CComponent : public CDriverData
{
public:
    // With an empty key and no driver, values set here live only in the item, and polls never
    // fail.
    explicit CComponent(EDataType type) : CDriverData(type)
    {
        // Init on a default key with kBehaviourNoDriver returns kNoErr here, so each component is
        // usable at once.
        EXPECT_EQ(Init(CDataKey(), kBehaviourNoDriver), kNoErr);
    }

    // Counts the call and still rolls back through the base, but answers with the scripted result
    // so callers' error handling shows.
    OSErr16 Revert() override
    {
        ++mReverts;
        CDriverData::Revert();
        return mResult;
    }
    OSErr16 SetRevert() override
    {
        ++mSetReverts;
        CDriverData::SetRevert();
        return mResult;
    }
    // Only counts the call, so a component's value survives a Reset or Apply from its parent.
    OSErr16 Reset() override
    {
        ++mResets;
        return mResult;
    }
    OSErr16 Apply() override
    {
        ++mApplies;
        return mResult;
    }

    // The result that Revert, SetRevert, Reset and Apply all return. Tests change it to script
    // failures.
    OSErr16 mResult = kNoErr;
    int mReverts = 0;
    int mSetReverts = 0;
    int mResets = 0;
    int mApplies = 0;
};

template <typename T> std::unique_ptr<CComponent> Component(EDataType type, const T& value)
{
    auto item = std::make_unique<CComponent>(type);
    // On a no-driver item ChangeValue sets the current value directly.
    EXPECT_EQ(item->ChangeValue(&value), kNoErr);
    return item;
}

template <typename T> T ValueOf(CDriverData& item)
{
    // Value-initialized, so a failed read returns a zeroed T.
    T value{};
    EXPECT_EQ(item.GetValue(&value), kNoErr);
    return value;
}

template <typename T> OSErr16 Change(CDriverData& item, const T& value)
{
    return item.ChangeValue(&value);
}

} // namespace

/// Shows a rectangle in failure messages (found by argument-dependent lookup, so it stands in
/// the rectangle's own namespace).
std::ostream& operator<<(std::ostream& out, const SMappingRect& rect)
{
    return out << "{top " << rect.top << ", left " << rect.left << ", bottom " << rect.bottom
               << ", right " << rect.right << "}";
}

namespace
{

// A portion rectangle over a point and an extent.
class MappingRectTest : public ::testing::Test
{
protected:
    // The components are member-initialized before SetUp, so Init sees items that already hold
    // their start values.
    void SetUp() override { ASSERT_EQ(mRect.Init(mPoint.get(), mExtent.get()), kNoErr); }

    std::unique_ptr<CComponent> mPoint = Component(kTypeTwelveBytes, CKolvoPoint{100, 50, 0});
    std::unique_ptr<CComponent> mExtent = Component(kTypeTwelveBytes, CKolvoPoint{200, 100, 1});
    CMappingRectData mRect;
};

TEST_F(MappingRectTest, ReadsThePointAndTheFarCornerInclusive)
{
    // Four int32 edges make up the 16 bytes.
    EXPECT_EQ(mRect.ValueSize(), 16u);
    // Point (100, 50) and extent (200, 100) give top 50, left 100, bottom 50 + 100 - 1 = 149 and
    // right 100 + 200 - 1 = 299.
    EXPECT_EQ(ValueOf<SMappingRect>(mRect), (SMappingRect{50, 100, 149, 299}));
}

TEST_F(MappingRectTest, ChangingWritesTheOriginAndTheInclusiveExtent)
{
    EXPECT_EQ(Change(mRect, SMappingRect{0, 0, 99, 99}), kNoErr);
    EXPECT_EQ(ValueOf<CKolvoPoint>(*mPoint), (CKolvoPoint{0, 0, 0}));
    // Width 99 - 0 + 1 = 100 and height 100. The depth 1 is kept from the extent.
    EXPECT_EQ(ValueOf<CKolvoPoint>(*mExtent), (CKolvoPoint{100, 100, 1}));
    EXPECT_EQ(ValueOf<SMappingRect>(mRect), (SMappingRect{0, 0, 99, 99}));
}

TEST_F(MappingRectTest, ChangingKeepsThePointsZAndTheDepth)
{
    ASSERT_EQ(Change(*mPoint, CKolvoPoint{100, 50, 7}), kNoErr);
    ASSERT_EQ(Change(*mExtent, CKolvoPoint{200, 100, -3}), kNoErr);
    EXPECT_EQ(Change(mRect, SMappingRect{10, 20, 30, 40}), kNoErr);
    EXPECT_EQ(ValueOf<CKolvoPoint>(*mPoint), (CKolvoPoint{20, 10, 7}));
    // Width 40 - 20 + 1 and height 30 - 10 + 1 are both 21. z 7 and depth -3 are kept from the
    // components.
    EXPECT_EQ(ValueOf<CKolvoPoint>(*mExtent), (CKolvoPoint{21, 21, -3}));
}

TEST_F(MappingRectTest, ARectangleThatWouldWrapIsRefusedAndNothingIsWritten)
{
    struct SRow
    {
        const char* name;
        SMappingRect rect;
        OSErr16 result;
        CKolvoPoint extent; ///< what is written when accepted
    };
    const SRow rows[] = {
        {"right left of left", {0, 10, 99, 9}, kErrBadRequest, {}},
        {"bottom above top", {10, 0, 9, 99}, kErrBadRequest, {}},
        {"both inverted", {99, 99, 0, 0}, kErrBadRequest, {}},
        {"width beyond 32 bits", {0, kMin, 0, kMax}, kErrBadRequest, {}},
        {"height beyond 32 bits", {-1, 0, kMax, 0}, kErrBadRequest, {}},
        {"one pixel", {5, 5, 5, 5}, kNoErr, {1, 1, 1}},
        {"widest that fits", {0, 0, 0, kMax - 1}, kNoErr, {kMax, 1, 1}},
        {"negative corners", {-20, -10, -11, -1}, kNoErr, {10, 10, 1}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row starts from the same components, because an accepted row rewrites them.
        ASSERT_EQ(Change(*mPoint, CKolvoPoint{100, 50, 0}), kNoErr);
        ASSERT_EQ(Change(*mExtent, CKolvoPoint{200, 100, 1}), kNoErr);
        EXPECT_EQ(Change(mRect, row.rect), row.result);
        if (row.result == kNoErr)
        {
            // z reads 0 because it is kept from the point just reset.
            EXPECT_EQ(ValueOf<CKolvoPoint>(*mPoint), (CKolvoPoint{row.rect.left, row.rect.top, 0}));
            // An accepted rectangle of width 2^31 - 1 still fits, for example the row "widest that
            // fits" with extent x kMax.
            EXPECT_EQ(ValueOf<CKolvoPoint>(*mExtent), row.extent);
            EXPECT_EQ(ValueOf<SMappingRect>(mRect), row.rect);
        }
        else
        {
            // A refused rectangle is checked before either component is written, so both keep
            // their values.
            EXPECT_EQ(ValueOf<CKolvoPoint>(*mPoint), (CKolvoPoint{100, 50, 0}));
            EXPECT_EQ(ValueOf<CKolvoPoint>(*mExtent), (CKolvoPoint{200, 100, 1}));
        }
    }
}

TEST_F(MappingRectTest, AStoredPortionReachingPast32BitsReadsClampedNotWrapped)
{
    ASSERT_EQ(Change(*mPoint, CKolvoPoint{kMax - 10, kMin, 0}), kNoErr);
    ASSERT_EQ(Change(*mExtent, CKolvoPoint{100, kMin, 1}), kNoErr);
    // Reading widens the arithmetic: on x, kMax - 10 + 100 - 1 would pass kMax and is clamped to
    // it.
    const SMappingRect rect = ValueOf<SMappingRect>(mRect);
    EXPECT_EQ(rect.right, kMax);
    EXPECT_EQ(rect.left, kMax - 10);
    EXPECT_EQ(rect.top, kMin);
    // On y the extent kMin is read by magnitude, 2^31.
    EXPECT_EQ(rect.bottom, -1); // |kMin| + kMin - 1
}

TEST_F(MappingRectTest, RevertAnswersTheLastComponentFailureAndReachesBoth)
{
    struct SRow
    {
        OSErr16 point;
        OSErr16 extent;
        OSErr16 expected;
    };
    // Revert answers the extent's result when it is non-zero, otherwise the point's. Whatever the
    // results, both components are reverted.
    const SRow rows[] = {{0, 0, 0}, {5, 0, 5}, {0, 7, 7}, {5, 7, 7}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.point << "/" << row.extent);
        mPoint->mResult = row.point;
        mExtent->mResult = row.extent;
        // Both counters start every row equal, so one baseline serves both.
        const int before = mPoint->mReverts;
        EXPECT_EQ(mRect.Revert(), row.expected);
        EXPECT_EQ(mPoint->mReverts, before + 1);
        EXPECT_EQ(mExtent->mReverts, before + 1);
    }
}

TEST_F(MappingRectTest, SetRevertResetAndApplyReachEveryComponentAndAnswerZero)
{
    mPoint->mResult = 5;
    mExtent->mResult = 7;
    // The components' non-zero results are not passed up by any of these three calls.
    EXPECT_EQ(mRect.SetRevert(), kNoErr);
    EXPECT_EQ(mRect.Reset(), kNoErr);
    EXPECT_EQ(mRect.Apply(), kNoErr);
    for (const CComponent* component : {mPoint.get(), mExtent.get()})
    {
        EXPECT_EQ(component->mSetReverts, 1);
        EXPECT_EQ(component->mResets, 1);
        EXPECT_EQ(component->mApplies, 1);
    }
}

TEST(MappingValuesTest, MissingOrMisfitComponentsFailInitWith258)
{
    CComponent point(kTypeTwelveBytes);
    CComponent shortItem(kTypeShort);
    CComponent rect(kTypeRectB);
    CMappingRectData rectData;
    // Init refuses a missing component or one of the wrong type with kErrMissingComponent.
    EXPECT_EQ(rectData.Init(&point, nullptr), kErrMissingComponent);
    EXPECT_EQ(rectData.Init(&point, &shortItem), kErrMissingComponent);
    CMappingDisplayAreaData display;
    EXPECT_EQ(display.Init(nullptr, &shortItem), kErrMissingComponent);
    EXPECT_EQ(display.Init(&shortItem, &point), kErrMissingComponent);
    CMappingTabletAreaData tablet;
    EXPECT_EQ(tablet.Init(&shortItem, nullptr), kErrMissingComponent);
    CMappingProportionOnOff proportions;
    EXPECT_EQ(proportions.Init(nullptr), kErrMissingComponent);
    EXPECT_EQ(proportions.Init(&rect), kErrMissingComponent);
    CMappingThumbData thumb;
    EXPECT_EQ(thumb.Init(&rect, &rect, &rect, nullptr, &shortItem), kErrMissingComponent);
    EXPECT_EQ(thumb.Init(&rect, &rect, &rect, &rect, &rect), kErrMissingComponent);
    // Never given its parts, a value writes nothing and says why.
    const SMappingRect anyRect{0, 0, 1, 1};
    // Items whose Init failed report the same error from their later operations instead of
    // touching anything.
    EXPECT_EQ(rectData.ChangeValue(&anyRect), kErrMissingComponent);
    EXPECT_EQ(proportions.Revert(), kErrMissingComponent);
}

// The screen-area choice over the area kind and the monitor.
class MappingDisplayAreaTest : public ::testing::Test
{
protected:
    // Both components start at 0, the choice that reads as 0.
    void SetUp() override { ASSERT_EQ(mChoice.Init(mKind.get(), mMonitor.get()), kNoErr); }

    void Store(std::uint16_t kind, std::uint16_t monitor)
    {
        ASSERT_EQ(Change(*mKind, kind), kNoErr);
        ASSERT_EQ(Change(*mMonitor, monitor), kNoErr);
    }

    std::unique_ptr<CComponent> mKind = Component(kTypeShort, std::uint16_t{0});
    std::unique_ptr<CComponent> mMonitor = Component(kTypeShort, std::uint16_t{0});
    CMappingDisplayAreaData mChoice;
};

TEST_F(MappingDisplayAreaTest, ReadsTheChoiceFromKindAndMonitor)
{
    struct SRow
    {
        std::uint16_t kind;
        std::uint16_t monitor;
        std::uint16_t choice;
    };
    // Traced through the rows: kind 1 with monitor 0 reads 1, and with monitor n > 0 reads n + 2.
    // Any other kind reads as the kind itself, whatever the monitor.
    const SRow rows[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 3}, {1, 2, 4}, {0, 2, 0}, {3, 2, 3}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "kind " << row.kind << " monitor " << row.monitor);
        Store(row.kind, row.monitor);
        EXPECT_EQ(ValueOf<std::uint16_t>(mChoice), row.choice);
    }
}

TEST_F(MappingDisplayAreaTest, ChoosingTwoReturnsToTheMonitorChosenLast)
{
    Store(1, 2);
    ASSERT_EQ(ValueOf<std::uint16_t>(mChoice), 4);
    // Choice 2 keeps kind 1 and the last monitor. The item itself remembers that 2 was chosen,
    // since kind 1 with monitor 2 would otherwise read back as 4.
    EXPECT_EQ(Change(mChoice, std::uint16_t{2}), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(*mKind), 1);
    EXPECT_EQ(ValueOf<std::uint16_t>(*mMonitor), 2);
    EXPECT_EQ(ValueOf<std::uint16_t>(mChoice), 2);
    EXPECT_FALSE(mChoice.MonitorChosen());

    // Through a kind without monitor and back: choice 2 still finds monitor 2.
    EXPECT_EQ(Change(mChoice, std::uint16_t{0}), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(*mKind), 0);
    EXPECT_EQ(ValueOf<std::uint16_t>(*mMonitor), 0);
    EXPECT_EQ(Change(mChoice, std::uint16_t{2}), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(*mMonitor), 2);
}

TEST_F(MappingDisplayAreaTest, ChoosingAMonitorDirectlyWritesItsNumber)
{
    // Choice 5 is kind 1 with monitor 5 - 2 = 3.
    EXPECT_EQ(Change(mChoice, std::uint16_t{5}), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(*mKind), 1);
    EXPECT_EQ(ValueOf<std::uint16_t>(*mMonitor), 3);
    EXPECT_EQ(ValueOf<std::uint16_t>(mChoice), 5);
    EXPECT_EQ(Change(mChoice, std::uint16_t{1}), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(*mKind), 1);
    EXPECT_EQ(ValueOf<std::uint16_t>(*mMonitor), 0);
    // Choosing 1 writes monitor 0, while LastMonitor keeps 3 for a later choice of 2.
    EXPECT_EQ(mChoice.LastMonitor(), 3);
}

// The tablet-area choice over the area kind and the layout.
class MappingTabletAreaTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(mChoice.Init(mKind.get(), mLayout.get()), kNoErr); }

    void Store(std::uint16_t kind, std::uint16_t layout)
    {
        ASSERT_EQ(Change(*mKind, kind), kNoErr);
        ASSERT_EQ(Change(*mLayout, layout), kNoErr);
    }

    std::unique_ptr<CComponent> mKind = Component(kTypeShort, std::uint16_t{0});
    std::unique_ptr<CComponent> mLayout = Component(kTypeShort, std::uint16_t{0});
    CMappingTabletAreaData mChoice;
};

TEST_F(MappingTabletAreaTest, ReadsTheChoiceFromKindAndLayout)
{
    struct SRow
    {
        std::uint16_t kind;
        std::uint16_t layout;
        std::uint16_t choice;
    };
    // Layout 3 reads 0 for kind 0 and 1 for any other kind. Layout 1 reads 2 and layout 2 reads 3,
    // whatever the kind. Layouts 0 and 4 read 0.
    const SRow rows[] = {{0, 3, 0}, {1, 3, 1}, {5, 3, 1}, {0, 1, 2}, {1, 1, 2},
                         {0, 2, 3}, {1, 2, 3}, {1, 0, 0}, {1, 4, 0}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "kind " << row.kind << " layout " << row.layout);
        Store(row.kind, row.layout);
        EXPECT_EQ(ValueOf<std::uint16_t>(mChoice), row.choice);
    }
}

TEST_F(MappingTabletAreaTest, ChangingWritesKindAndLayout)
{
    struct SRow
    {
        std::uint16_t choice;
        std::uint16_t kind;
        std::uint16_t layout;
    };
    // From kind 7 and layout 9, so that an unchanged kind shows.
    const SRow rows[] = {{0, 0, 3}, {1, 1, 3}, {2, 7, 1}, {3, 7, 2}, {4, 1, 3}, {999, 1, 3}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "choice " << row.choice);
        // Kind 7 and layout 9 match no choice, so every row's writes can be told apart.
        Store(7, 9);
        EXPECT_EQ(Change(mChoice, row.choice), kNoErr);
        EXPECT_EQ(ValueOf<std::uint16_t>(*mKind), row.kind);
        EXPECT_EQ(ValueOf<std::uint16_t>(*mLayout), row.layout);
    }
}

TEST(MappingProportionsTest, CodeOneIsOnAndEverythingElseOff)
{
    auto code = Component(kTypeShort, std::uint16_t{2});
    CMappingProportionOnOff proportions;
    ASSERT_EQ(proportions.Init(code.get()), kNoErr);
    // The stored 2 is not 1, so the switch reads off.
    EXPECT_EQ(ValueOf<std::uint16_t>(proportions), 0);
    EXPECT_EQ(Change(proportions, std::uint16_t{1}), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(*code), 1);
    EXPECT_EQ(ValueOf<std::uint16_t>(proportions), 1);
    EXPECT_EQ(Change(proportions, std::uint16_t{0}), kNoErr);
    // Switching off wrote 2 back from the 1 written just before.
    EXPECT_EQ(ValueOf<std::uint16_t>(*code), 2);
    EXPECT_EQ(Change(proportions, std::uint16_t{9}), kNoErr);
    // Any non-zero input, here 9, turns the switch on and writes 1.
    EXPECT_EQ(ValueOf<std::uint16_t>(*code), 1);
    code->mResult = 7;
    // Revert passes up the component's scripted result.
    EXPECT_EQ(proportions.Revert(), 7);
}

// The mapping picture: the screen rectangle and the tablet rectangles the choice shows.
class MappingThumbTest : public ::testing::Test
{
protected:
    using Rect = std::array<std::int32_t, 4>;
    using Picture = std::array<Rect, 3>;

    void SetUp() override
    {
        // The area choice is initialized first because the thumb reads through it.
        ASSERT_EQ(mAreaChoice.Init(mKind.get(), mLayout.get()), kNoErr);
        ASSERT_EQ(mThumb.Init(mScreen.get(), mTablet2.get(), mTablet0.get(), mTablet1.get(),
                              &mAreaChoice),
                  kNoErr);
    }

    std::unique_ptr<CComponent> mScreen = Component(kTypeRectB, Rect{1, 2, 3, 4});
    std::unique_ptr<CComponent> mTablet2 = Component(kTypeRectB, Rect{20, 21, 22, 23});
    std::unique_ptr<CComponent> mTablet0 = Component(kTypeRectB, Rect{0, 1, 2, 3});
    std::unique_ptr<CComponent> mTablet1 = Component(kTypeRectB, Rect{10, 11, 12, 13});
    // Kind 1 with layout 3 makes the area choice read 1.
    std::unique_ptr<CComponent> mKind = Component(kTypeShort, std::uint16_t{1});
    std::unique_ptr<CComponent> mLayout = Component(kTypeShort, std::uint16_t{3});
    CMappingTabletAreaData mAreaChoice;
    CMappingThumbData mThumb;
};

TEST_F(MappingThumbTest, TheTabletAreaChoiceSelectsTheRectangles)
{
    // Three 16-byte rectangles.
    EXPECT_EQ(mThumb.ValueSize(), 48u);
    ASSERT_EQ(ValueOf<std::uint16_t>(mAreaChoice), 1);
    // Choice 1 shows the screen and the second rectangle given to Init, and leaves the third slot
    // zeroed.
    EXPECT_EQ(ValueOf<Picture>(mThumb), (Picture{Rect{1, 2, 3, 4}, Rect{20, 21, 22, 23}, Rect{}}));

    ASSERT_EQ(Change(mAreaChoice, std::uint16_t{3}), kNoErr);
    // Choice 3 shows the fourth and third rectangles given to Init, in that order.
    EXPECT_EQ(ValueOf<Picture>(mThumb),
              (Picture{Rect{1, 2, 3, 4}, Rect{10, 11, 12, 13}, Rect{0, 1, 2, 3}}));
}

TEST_F(MappingThumbTest, IsReadOnlyAndWatchesAllFiveComponents)
{
    const Picture before = ValueOf<Picture>(mThumb);
    const Picture other{};
    // Every write-side call is accepted, and nothing changes.
    EXPECT_EQ(mThumb.ChangeValue(&other), kNoErr);
    EXPECT_EQ(mThumb.Revert(), kNoErr);
    EXPECT_EQ(mThumb.Reset(), kNoErr);
    EXPECT_EQ(mThumb.Apply(), kNoErr);
    EXPECT_EQ(ValueOf<Picture>(mThumb), before);
    // None of the write-side calls reached a component.
    EXPECT_EQ(mScreen->mResets + mTablet1->mApplies + mKind->mReverts, 0);

    const int viewer = 0;
    std::int8_t changed = 0;
    ASSERT_EQ(mThumb.CheckForUpdate(changed, &viewer), kNoErr);
    EXPECT_EQ(changed, 1); // a viewer is told once of what it has not seen
    ASSERT_EQ(mThumb.CheckForUpdate(changed, &viewer), kNoErr);
    EXPECT_EQ(changed, 0);
    for (CComponent* component :
         {mScreen.get(), mTablet2.get(), mTablet0.get(), mTablet1.get(), mLayout.get()})
    {
        SCOPED_TRACE(component == mLayout.get() ? "layout, through the choice" : "rectangle");
        std::int8_t seen = 0;
        // Each component, and the layout reached through the area choice, reports 0 to this
        // viewer, because the picture's poll already polled each one for it.
        ASSERT_EQ(component->CheckForUpdate(seen, &viewer), kNoErr);
        EXPECT_EQ(seen, 0) << "the picture's poll already told this viewer";
    }
}
} // namespace
