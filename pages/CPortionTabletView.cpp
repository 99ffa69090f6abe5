// The portion-of-tablet dialog: its number boxes and their checks.
#include "pages/CPortionTabletView.h"

#include "pages/UPortionBoxes.h"
#include "views/CItemView.h"
#include "views/EUpdateEvent.h"
#include "views/TViewFactory.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace
{
// The boxes in the order top, left, bottom, right, the same order kTop to kRight index a Rect by.
constexpr UPortionBoxes::BoxIDs kBoxes = {
    CPortionTabletView::kViewTop, CPortionTabletView::kViewLeft, CPortionTabletView::kViewBottom,
    CPortionTabletView::kViewRight};
constexpr UPortionBoxes::SDialogViews kViews = {CPortionTabletView::kViewOK,
                                                CPortionTabletView::kViewMessage,
                                                CPortionTabletView::kViewRectangle, "2450"};
enum : int
{
    kTop,
    kLeft,
    kBottom,
    kRight
};
/// Words of the tablet's size record: the first and last x, the first and last y.
enum : int
{
    // Twelve 32-bit words make the 48 bytes the size view reads as kType48Bytes; only these four
    // are used.
    kFirstX = 0,
    kLastX = 1,
    kFirstY = 4,
    kLastY = 5,
    kSizeRecordWords = 12,
};

/// The rules of table "2450" a rectangle breaks on a tablet of width and height with the
/// smallest side smallest, one bit per message.
UPortionBoxes::Problems TabletProblems(const UPortionBoxes::Rect& r, std::int64_t width,
                                       std::int64_t height, std::int64_t smallest)
{
    UPortionBoxes::Problems problems = 0;
    const auto note = [&](bool broken, std::uint16_t m)
    { problems |= broken ? UPortionBoxes::Bit(m) : 0; };
    // Strict comparisons: a top equal to the bottom breaks neither rule 3 nor rule 4, though it
    // may still break rule 5.
    note(r[kTop] > r[kBottom], 3);
    note(r[kLeft] > r[kRight], 4);
    // Widened to 64 bits so the difference cannot overflow: right 2147483647 and left -10 give
    // 2147483657 rather than a wrapped negative.
    note(std::int64_t{r[kRight]} - r[kLeft] < smallest ||
             std::int64_t{r[kBottom]} - r[kTop] < smallest,
         5);
    note(r[kTop] < 0, 7);
    // With width = last - first + 1, a side equal to the size is allowed: first x 0, last x 9999
    // gives width 10000, and right 10000 passes.
    note(height < r[kBottom], 8);
    note(r[kLeft] < 0, 9);
    note(width < r[kRight], 10);
    return problems;
}

/// The message of table "2450" that problems show, 0 for none; a later rule overrides an
/// earlier one, and a size passed is shown in shown, whichever message wins.
std::uint16_t TabletMessage(UPortionBoxes::Problems problems, std::int64_t width,
                            std::int64_t height, std::optional<std::int64_t>& shown)
{
    const auto has = [&](std::uint16_t m) { return (problems & UPortionBoxes::Bit(m)) != 0; };
    std::uint16_t m = 0;
    // Cleared first, so a size from an earlier call is never shown.
    shown.reset();
    if (has(7))
        m = 7;
    else if (has(9))
        m = 9;
    // Example: problems 7, 10 and 3 give m 7, then 10 with shown = width, then 3, and shown still
    // holds the width.
    if (has(10))
    {
        m = 10;
        shown = width;
    }
    if (has(8))
    {
        m = 8;
        shown = height;
    }
    if (has(3))
        m = 3;
    if (has(4))
        m = 4;
    // Rule 5 is shown only when no other message was chosen.
    if (m == 0 && has(5))
        m = 5;
    return m;
}
} // namespace

CPortionTabletView::CPortionTabletView(EViewID viewID) : CDialogSuperView(viewID) {}

CPortionTabletView::~CPortionTabletView() = default;

OSErr16 CPortionTabletView::Init()
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    using F = TViewFactory<CItemView>;
    OSErr16 err = kNoErr;
    // The chain stops at the first nonzero error; the three views made by CreateItemView are not
    // registered, so Link and Unlink handle them by hand.
    if ((err = F::CreateItemView(kViewPenX, kItemRawReading6, mpPenX, kTypeLong)) ||
        (err = F::CreateItemView(kViewPenY, kItemRawReading7, mpPenY, kTypeLong)) ||
        (err = F::CreateItemView(kViewTop, kItemTabletPortion, mpRectReader, kTypeNone)) ||
        (err = F::CreateAndRegisterItemView(kViewRectangle, kItemTabletPortion, this)) ||
        (err = F::CreateAndRegisterItemView(kViewTabletSize, kItemTabletSizeRecord, this, kLinkSelf,
                                            nullptr, 0, kType48Bytes)) ||
        (err = F::CreateAndRegisterItemView(kViewSmallestSize, kItemTabletParam161, this, kLinkSelf,
                                            nullptr, 0, kTypeLong)) ||
        (err = F::CreateAndRegisterItemView(kViewOrientation, kItemMappingsParam140, this,
                                            kLinkSelf, nullptr, 0, kTypeShort)) ||
        (err = F::CreateAndRegisterItemView(kViewMessage, kItemMappingMessage, this, kLinkSelf,
                                            nullptr, 0, kTypeFlatString)) ||
        (err = F::CreateAndRegisterItemView(kViewNoValue, EDriverDataItem{0}, this)))
        return err;
    return kNoErr;
}

OSErr16 CPortionTabletView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    // Resolved once and shared by the three unregistered views before the base links the
    // registered ones.
    CDataGrouping* resolved = ResolveLinkIndex(grouping, index);
    mpPenX->Link(resolved, kLinkSelf);
    mpPenY->Link(resolved, kLinkSelf);
    mpRectReader->Link(resolved, kLinkSelf);
    return CDialogSuperView::Link(grouping, index);
}

OSErr16 CPortionTabletView::Unlink()
{
    // The base is unlinked first, then the three helper views; the answer is always kNoErr.
    CDialogSuperView::Unlink();
    mpPenX->Unlink();
    mpPenY->Unlink();
    mpRectReader->Unlink();
    return kNoErr;
}

OSErr16 CPortionTabletView::HandleMappingTextBoxesEvent(SEvent* event)
{
    UPortionBoxes::Rect r{};
    const UPortionBoxes::STypedSide typed =
        UPortionBoxes::TakeTypedSide(kBoxes, *mpRectReader, event, r);
    // Not a typed side, or no change: the helper's own result goes back unchanged.
    if (!typed.changed)
        return typed.result;

    std::int32_t size[kSizeRecordWords] = {};
    // kErrHandled means the value was read; any other answer is returned as it is and nothing is
    // checked.
    if (const OSErr16 got = UPortionBoxes::GetForCheck(*this, kViews, kViewTabletSize, size);
        got != kErrHandled)
        return got;
    // Example: first x 0 and last x 15199 give width 15200; 64 bits keep the +1 from overflowing.
    const std::int64_t width = std::int64_t{size[kLastX]} - size[kFirstX] + 1;
    const std::int64_t height = std::int64_t{size[kLastY]} - size[kFirstY] + 1;

    std::uint32_t smallest = 0;
    if (const OSErr16 got = UPortionBoxes::GetForCheck(*this, kViews, kViewSmallestSize, &smallest);
        got != kErrHandled)
        return got;
    // A stored area beyond the tablet does not lock the boxes: a side that breaks no rule the
    // stored area keeps is taken, and the message says what is left.
    const UPortionBoxes::Problems problems = TabletProblems(r, width, height, smallest);
    const UPortionBoxes::Problems stored =
        TabletProblems(UPortionBoxes::Read(*mpRectReader), width, height, smallest);
    std::optional<std::int64_t> shown;
    const std::uint16_t m = TabletMessage(problems, width, height, shown);
    char suffix[32] = {};
    // The size goes after the message, e.g. " (15200)"; the suffix stays empty when no size was
    // passed.
    if (shown)
        std::snprintf(suffix, sizeof suffix, " (%lld)", static_cast<long long>(*shown));
    if (!UPortionBoxes::NoNewProblem(problems, stored))
        return UPortionBoxes::Refuse(*this, kViews, event->viewID, m, typed.checkOnly, suffix);
    return UPortionBoxes::Accept(*this, kViews, *mpRectReader, r, typed.checkOnly, m, suffix);
}

OSErr16 CPortionTabletView::EventHandler(SEvent* event)
{
    // The pen views answer gets and updates first; any nonzero answer, kErrHandled included, ends
    // the event before the boxes or the base see it.
    if (event->eventID == kEventGetValue || event->eventID == kEventUpdate)
        for (CItemView* pen : {mpPenX.get(), mpPenY.get()})
            if (const OSErr16 result = pen->EventHandler(event); result != kNoErr)
                return result;
    // A check-only event never reaches the base handler: it ends here with whatever the boxes
    // answered.
    if (const OSErr16 boxes = HandleMappingTextBoxesEvent(event); boxes == kErrHandled)
        return boxes;
    else if ((event->eventID & kEventCheckOnly) != 0)
        return boxes;
    const OSErr16 result = CDialogSuperView::EventHandler(event);
    const bool dragged = event->eventID == kEventSetValue && event->viewID == kViewRectangle;
    // The boxes are filled from the stored rectangle after a whole-rectangle drag and on each
    // refresh of the dialog or of all views.
    if (dragged ||
        (event->eventID == kEventUpdate && (event->viewID == kViewAll || event->viewID == mViewID)))
        UPortionBoxes::Refresh(*mpRectReader, kBoxes);
    return result;
}
