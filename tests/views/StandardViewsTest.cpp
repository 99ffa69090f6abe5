// The view factory and the standard views over a recording driver: prompt texts, the
// hide-dependents, disable-only and Default-button views, the on/off view, the version and help
// texts and the button menus' shared function orders.
#include "pages/CDriverVersionView.h"
#include "pages/CHelpItemView.h"
#include "pages/CSwitchMenuView.h"
#include "tests/views/ViewTestSupport.h"
#include "views/CDefaultButtonItemView.h"
#include "views/CDisableItemView.h"
#include "views/CHideDependentsItemView.h"
#include "views/COnOffView.h"
#include "views/CPromptItemView.h"
#include "views/TViewFactory.h"

#include <cstring>
#include <string>

namespace
{
// Item numbers used only by these tests; the fixture's constructor gives each one a storage type.
constexpr EDriverDataItem kByteItem = static_cast<EDriverDataItem>(40);
constexpr EDriverDataItem kShortItem = static_cast<EDriverDataItem>(41);
constexpr EDriverDataItem kLongItem = static_cast<EDriverDataItem>(42);
constexpr EDriverDataItem kVersionItem = static_cast<EDriverDataItem>(43);

// Fixture that fills the shared grouping's type table, so each view built here reads its item with
// the width the test writes to the recording driver.
class StandardViewsTest : public ViewTest
{
protected:
    StandardViewsTest()
    {
        // The prompt test builds its views from this table, so the type given here decides how
        // many bytes a view expects for the item.
        mpGrouping->types = {{kByteItem, kTypeByte},
                             {kShortItem, kTypeShort},
                             {kLongItem, kTypeLong},
                             {kVersionItem, kTypeVersion}};
    }
    // Stores the value under the grouping's key for the item, so a view linked to mpGrouping reads
    // it on its next update; T sets how many bytes are stored.
    template <typename T> void SetDriverValue(EDriverDataItem item, T value)
    {
        mDriver.SetValueOf<T>(mpGrouping->ItemKey(item), value);
    }
};

/// A view whose Init fails, to see what the factory keeps of it.
class CFailingView : public CSuperView
{
public:
    explicit CFailingView(EViewID viewID) : CSuperView(viewID) {}
    // Init always fails, so the factory's path for a view that cannot start is exercised.
    OSErr16 Init() override { return kErrNotSupported; }
};

// Three creations are tried and only the two whose Init succeeds end up registered, which is why
// the count is 2, and the registered super view points back to its parent.
TEST_F(StandardViewsTest, FactoryRegistersMadeViewsAndKeepsNothingOfAFailedInit)
{
    CSuperView parent(1500);
    EXPECT_EQ(TViewFactory<CItemView>::CreateAndRegisterItemView(2001, kShortItem, &parent, 0),
              kNoErr);
    EXPECT_EQ(TViewFactory<CSuperView>::CreateAndRegisterSuperView(2002, &parent), kNoErr);
    EXPECT_EQ(TViewFactory<CFailingView>::CreateAndRegisterSuperView(2003, &parent),
              kErrNotSupported);
    ASSERT_EQ(parent.GetRegisteredViewCount(), 2u);
    EXPECT_EQ(static_cast<CSuperView*>(parent.GetRegisteredView(2002))->GetParentView(), &parent);

    // The out pointer starts at a real object, so a nullptr afterwards shows the factory cleared
    // it rather than leaving it as it was.
    CFailingView sentinel(1);
    CFailingView* failed = &sentinel;
    EXPECT_EQ(TViewFactory<CFailingView>::CreateSuperView(2004, &parent, failed), kErrNotSupported);
    EXPECT_EQ(failed, nullptr) << "a view whose Init failed is destroyed, not handed out";
}

// Rows of raw value, style, minimum width and expected text. 0x1234 in hex with minimum 8 pads to
// "0x00001234", and the prefix is not counted; minimums 4 and 2 add nothing because the value
// already has four digits. Signed -5 with minimum 4 gives "00-5", so the zeros go before the sign.
// Signed 0xFF on a byte item reads -1, so the item's width decides the sign. A minimum of 40 is
// cut so the text still fits the buffer.
TEST_F(StandardViewsTest, PromptTextsPerStyleAndMinimum)
{
    struct SRow
    {
        EDriverDataItem item;
        std::uint32_t raw;
        EPromptDisplayStyle style;
        std::uint32_t minimum;
        const char* text;
    };
    const SRow rows[] = {
        {kLongItem, 0x1234, kPromptHex, 8, "0x00001234"},
        {kLongItem, 0x1234, kPromptHex, 4, "0x1234"},
        {kLongItem, 0x1234, kPromptHex, 2, "0x1234"},
        {kLongItem, static_cast<std::uint32_t>(-5), kPromptSigned, 4, "00-5"},
        {kLongItem, 5, kPromptSigned, 4, "0005"},
        {kByteItem, 0xFF, kPromptUnsigned, 0, "255"},
        {kByteItem, 0xFF, kPromptSigned, 0, "-1"},
        {kShortItem, 0xFFFE, kPromptSigned, 0, "-2"},
        {kShortItem, 0xFFFE, kPromptUnsigned, 0, "65534"},
        {kLongItem, 0xFFFFFFFF, kPromptUnsigned, 0, "4294967295"},
        {kLongItem, 7, kPromptUnsigned, 40, "0000000000000000000000000000007"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.text);
        // The view takes its type from the fixture's table, so byte, short and long rows get views
        // of matching width.
        CPromptItemView view(2001, row.item, mpGrouping->types[row.item]);
        view.SetDisplayStyle(row.style);
        view.SetMinDisplayCharacters(row.minimum);
        ASSERT_EQ(view.Link(mpGrouping.get(), CKolvoView::kLinkSelf), kNoErr);
        if (row.item == kByteItem)
            SetDriverValue<std::uint8_t>(row.item, static_cast<std::uint8_t>(row.raw));
        else if (row.item == kShortItem)
            SetDriverValue<std::uint16_t>(row.item, static_cast<std::uint16_t>(row.raw));
        else
            SetDriverValue<std::uint32_t>(row.item, row.raw);
        // The update follows the write, so the view holds the row's value before GetValue asks for
        // the text.
        Send(view, kEventUpdate, 2001);
        // The text and its terminator stay inside the 32 bytes; the guard bytes are untouched.
        char buffer[CPromptItemView::kTextBufferSize + 8];
        // Filling with '#' makes any write past kTextBufferSize show up in the eight bytes checked
        // below.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(Send(view, kEventGetValue, 2001, buffer), kErrHandled);
        EXPECT_STREQ(buffer, row.text);
        EXPECT_EQ(std::string(buffer + CPromptItemView::kTextBufferSize, 8), "########");
    }
}

// An unknown style is refused with kErrGeneric and the previous hex style stays in force.
TEST_F(StandardViewsTest, PromptIsReadOnlyAndKeepsAKnownStyle)
{
    CPromptItemView view(2001, kLongItem, kTypeLong);
    view.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    SetDriverValue<std::uint32_t>(kLongItem, 9);
    EXPECT_EQ(view.SetDisplayStyle(kPromptHex), kNoErr);
    EXPECT_EQ(view.SetDisplayStyle(static_cast<EPromptDisplayStyle>(3)), kErrGeneric);
    EXPECT_EQ(view.GetDisplayStyle(), kPromptHex);

    std::uint32_t wanted = 77;
    mDriver.ClearRequests();
    // SetValue is reported handled but sends no driver request, so the stored 9 is unchanged.
    EXPECT_EQ(Send(view, kEventSetValue, 2001, &wanted), kErrHandled);
    EXPECT_TRUE(mDriver.Requests().empty()) << "the user cannot change a prompt";
    EXPECT_EQ(mDriver.ValueOf<std::uint32_t>(mpGrouping->ItemKey(kLongItem)), 9u);

    // A view that was never linked answers kNoErr and leaves the caller's buffer alone, unlike the
    // kErrHandled of a linked view.
    CPromptItemView unlinked(2002, kLongItem, kTypeLong);
    char buffer[CPromptItemView::kTextBufferSize] = "untouched";
    EXPECT_EQ(Send(unlinked, kEventGetValue, 2002, buffer), kNoErr);
    EXPECT_STREQ(buffer, "untouched");
}

// With mShowValue 0 and a driver value of 1 the dependents are hidden. Setting 0 shows them again.
TEST_F(StandardViewsTest, HideDependentsFollowTheValueAtEveryBroadcast)
{
    CHideDependentsItemView<std::uint32_t> view(2001, kLongItem, kTypeLong);
    view.mDependents = {2101, 2102};
    view.mShowValue = 0;
    view.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    SetDriverValue<std::uint32_t>(kLongItem, 1);
    // The first broadcast sends the view's own show and value updates before the dependents'
    // updates.
    Send(view, kEventUpdate, kViewAll);
    EXPECT_EQ(
        TakeSent(),
        (std::vector<SentUpdate>{
            {2001, kUpdateShow}, {2001, kUpdateValue}, {2101, kUpdateHide}, {2102, kUpdateHide}}));
    // Sent again with the value unchanged, the broadcast repeats only the dependents' updates.
    Send(view, kEventUpdate, kViewAll);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2101, kUpdateHide}, {2102, kUpdateHide}}))
        << "every broadcast sends the dependents again";

    std::uint32_t zero = 0;
    Send(view, kEventSetValue, 2001, &zero);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2101, kUpdateShow}, {2102, kUpdateShow}}));
    // An update aimed at an unknown view ID produces no dependent updates.
    Send(view, kEventUpdate, 2999);
    EXPECT_TRUE(TakeSent().empty()) << "an event for another view leaves the dependents alone";

    // A four-byte view over the two-byte item is used to test the size check.
    CHideDependentsItemView<std::uint32_t> narrow(2002, kShortItem, kTypeShort);
    narrow.mDependents = {2103};
    narrow.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    // Clears earlier updates so the check below sees only this broadcast.
    TakeSent();
    // The broadcast fails with kErrDoesNotFit, yet the view's own show and value updates still go
    // out while the dependents get none.
    EXPECT_EQ(Send(narrow, kEventUpdate, kViewAll), kErrDoesNotFit)
        << "a two-byte item is not read into four bytes";
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2002, kUpdateShow}, {2002, kUpdateValue}}));
}

// The first broadcast sends only show. A targeted update after the value changes is handled and
// sends nothing. A scripted get failure turns the next broadcast into a disable.
TEST_F(StandardViewsTest, DisableViewDisablesOnFailureAndNeverSendsItsValue)
{
    CDisableItemView view(2001, kShortItem, kTypeShort);
    view.Init();
    view.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    EXPECT_EQ(Send(view, kEventUpdate, kViewAll), kNoErr);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2001, kUpdateShow}}));
    SetDriverValue<std::uint16_t>(kShortItem, 5);
    EXPECT_EQ(Send(view, kEventUpdate, 2001), kErrHandled);
    EXPECT_TRUE(TakeSent().empty()) << "a changed value is not sent";
    mDriver.ScriptResult(mpGrouping->ItemKey(kShortItem), kCmdGet, kErrNotSupported);
    Send(view, kEventUpdate, kViewAll);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2001, kUpdateDisable}}));
}

/// A top view that notes the events the translator hands it.
class CNotingView : public CSuperView
{
public:
    using CSuperView::CSuperView;
    // Pairs of event ID and view ID, kept in arrival order.
    std::vector<std::pair<std::uint32_t, EViewID>> seen;
    OSErr16 EventHandler(SEvent* event) override
    {
        seen.emplace_back(event->eventID, event->viewID);
        // Forwarding keeps normal dispatch, so the registered button still receives its event.
        return CSuperView::EventHandler(event);
    }
};

// Pressing the button through the translator is followed by reset, apply and update broadcasts, in
// that order, after the set-value itself.
TEST_F(StandardViewsTest, DefaultButtonSendsResetApplyAndUpdateToEveryView)
{
    CNotingView top(1100);
    top.RegisterKolvoView(
        new CDefaultButtonItemView(1190, static_cast<EDriverDataItem>(0), kTypeNone));
    // The translator must have a top view to deliver the press and the broadcasts it causes.
    mpTranslator->SetTopView(&top);
    std::uint32_t pressed = 1;
    EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, 1190, &pressed), kNoErr);
    const std::vector<std::pair<std::uint32_t, EViewID>> expected = {{kEventSetValue, 1190},
                                                                     {kEventReset, kViewAll},
                                                                     {kEventApply, kViewAll},
                                                                     {kEventUpdate, kViewAll}};
    EXPECT_EQ(top.seen, expected);
    top.seen.clear();
    EXPECT_EQ(mpTranslator->EventHandler(kEventUpdate, kViewAll, nullptr), kNoErr);
    // Only the broadcast itself arrives, with no reset or apply after it.
    EXPECT_EQ(top.seen.size(), 1u) << "a broadcast does not press the button";
    // Clears the translator's pointer before the stack-allocated top view goes away.
    mpTranslator->SetTopView(nullptr);
}

TEST_F(StandardViewsTest, OnOffViewAnswersZeroAndEndsShownEvenWhenItsSwitchFails)
{
    // A separate grouping holding only the one byte-typed item that the on/off view uses.
    CTestGrouping tablet(CRecordingDriver::KeyOf("2.0"));
    tablet.types = {{kItemTabletParam186, kTypeByte}};
    std::unique_ptr<COnOffView> view;
    // Created with no parent. The updates below show a child view 1103 inside it, updated before
    // 1102 shows itself.
    ASSERT_EQ(TViewFactory<COnOffView>::CreateSuperView(1102, nullptr, view), kNoErr);
    view->Link(&tablet, CKolvoView::kLinkSelf);
    EXPECT_EQ(Send(*view, kEventUpdate, kViewAll), kNoErr);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{
                              {1103, kUpdateShow}, {1103, kUpdateValue}, {1102, kUpdateShow}}));

    // The set command is scripted to fail, yet the event still returns kNoErr and 1102 is hidden
    // and shown again.
    mDriver.ScriptResult(tablet.ItemKey(kItemTabletParam186), kCmdSet, kErrNotSupported);
    std::uint32_t on = 1;
    EXPECT_EQ(Send(*view, kEventSetValue, 1103, &on), kNoErr);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{1102, kUpdateHide}, {1102, kUpdateShow}}))
        << "a failed switch redraws the control";
}

TEST(VersionAndHelpTexts, VersionStagesAndManualsPerModel)
{
    struct SVersion
    {
        std::uint8_t bytes[5];
        const char* text;
    };
    // The fourth byte picks the stage mark: 2 gives '-', 0 gives 'a', and 1 gives the two bytes
    // shown, each placed before the last number.
    const SVersion versions[] = {{{6, 1, 2, 2, 5}, "6.1.2-5"},
                                 {{6, 1, 2, 0, 5}, "6.1.2a5"},
                                 {{6, 1, 2, 1, 5},
                                  "6.1.2\xC3\x9F"
                                  "5"}};
    for (const SVersion& row : versions)
    {
        char text[256] = {};
        CDriverVersionView::FormatVersion(row.bytes, text, sizeof text);
        EXPECT_STREQ(text, row.text);
    }
    // Rows pair a model number with the manual index expected for it.
    const std::pair<std::uint32_t, std::uint32_t> manuals[] = {
        {150, 2}, {272, 1}, {95, 0}, {228, 2}, {240, 2}, {235, 1}, {60, 0}, {302, 0}};
    for (const auto& [model, manual] : manuals)
        EXPECT_EQ(CHelpItemView::ManualForModel(model), manual) << model;

    // Radix 10 keeps the minus sign, and radix 16 prints -1 as its 32-bit pattern "ffffffff".
    const std::tuple<std::int32_t, int, const char*> numbers[] = {
        {255, 16, "ff"}, {8, 8, "10"}, {-12, 10, "-12"}, {5, 2, "5"}, {-1, 16, "ffffffff"}};
    for (const auto& [value, radix, text] : numbers)
    {
        // Sixteen bytes hold the longest expected text, eight digits plus the terminator.
        char buffer[16] = {};
        EXPECT_STREQ(itoa(value, buffer, radix), text) << value << " radix " << radix;
    }
}

TEST_F(StandardViewsTest, DriverVersionViewTextAndReadOnly)
{
    // Before Link the view takes no GetValue and leaves the text untouched.
    CDriverVersionView view(1101, kVersionItem, kTypeNone);
    char text[256] = "untouched";
    EXPECT_EQ(Send(view, kEventGetValue, 1101, text), kNoErr) << "unlinked: takes nothing";
    view.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    mDriver.SetValueOf(mpGrouping->ItemKey(kVersionItem), FileVersion{6, 3, 1, 2, 4});
    // The broadcast reads the version item, which is then formatted with the same stage rules as
    // FormatVersion, so stage 2 gives "6.3.1-4".
    Send(view, kEventUpdate, kViewAll);
    EXPECT_EQ(Send(view, kEventGetValue, 1101, text), kErrHandled);
    EXPECT_STREQ(text, "6.3.1-4");
    mDriver.ClearRequests();
    // Reset and SetValue are both handled but, as the check of the request list shows, reach no
    // driver.
    EXPECT_EQ(Send(view, kEventReset, 1101), kErrHandled);
    EXPECT_EQ(Send(view, kEventSetValue, 1101, text), kErrHandled);
    EXPECT_TRUE(mDriver.Requests().empty());
}

TEST(SwitchMenuOrders, RemovingACodeMovesTheRestUpForEveryMenuOfTheKind)
{
    CSideSwitchMenuView first(1202, kItemButtonFunction, kTypeNone);
    CSideSwitchMenuView second(1203, kItemButtonFunction, kTypeNone);
    // Collects codes up to the first negative entry, which ends each order list.
    auto codes = [](const CSwitchMenuView& menu)
    {
        std::vector<std::int32_t> list;
        for (const std::int32_t* c = menu.GetMenuItemsOrder(); *c >= 0; ++c)
            list.push_back(*c);
        return list;
    };
    const std::vector<std::int32_t> before = codes(first);
    ASSERT_EQ(before.size(), 24u);
    // RemoveMenuItem is static, so one call changes the order seen by every side-switch menu,
    // including the one already built.
    CSideSwitchMenuView::RemoveMenuItem(13);
    std::vector<std::int32_t> expected = before;
    expected.erase(std::find(expected.begin(), expected.end(), 13));
    EXPECT_EQ(codes(first), expected);
    EXPECT_EQ(codes(second), expected) << "the order is shared by every side-switch menu";
    // A second removal of the same code finds nothing to remove and leaves the list as it was.
    CSideSwitchMenuView::RemoveMenuItem(13);
    EXPECT_EQ(codes(first), expected) << "a code not in the list changes nothing";

    CTabletButtonMenuView buttons(1401, kItemButtonFunction, kTypeNone);
    CTabletButtonMenuView::RemoveMenuItem(29);
    EXPECT_EQ(codes(buttons), (std::vector<std::int32_t>{35, 19, 36, 20, 38, 39, 24, 30, 37, 9, 8,
                                                         23, 13, 40, 41, 0}))
        << "the last code goes and the end moves up";
    // Removals from the side-switch and tablet-button lists leave the mouse menu with all its 14
    // codes.
    CMouseButtonMenuView mouse(1301, kItemButtonFunction, kTypeNone);
    EXPECT_EQ(codes(mouse).size(), 14u) << "other kinds keep their codes";
}
} // namespace
