// The portion-of-screen dialog: its number boxes and their checks.
#include "pages/CPortionScreenView.h"

#include "pages/UPortionBoxes.h"
#include "views/CItemView.h"
#include "views/EUpdateEvent.h"
#include "views/TViewFactory.h"

#include <cstring>

namespace
{
constexpr UPortionBoxes::BoxIDs kBoxes = {
    CPortionScreenView::kViewTop, CPortionScreenView::kViewLeft, CPortionScreenView::kViewBottom,
    CPortionScreenView::kViewRight};
constexpr UPortionBoxes::SDialogViews kViews = {CPortionScreenView::kViewOK,
                                                CPortionScreenView::kViewMessage,
                                                CPortionScreenView::kViewRectangle, "2400"};
enum : int
{
    kTop,
    kLeft,
    kBottom,
    kRight
};

/// The rules of table "2400" a rectangle breaks against the limits, one bit per message.
UPortionBoxes::Problems ScreenProblems(const UPortionBoxes::Rect& r,
                                       const UPortionBoxes::Rect& limits)
{
    UPortionBoxes::Problems problems = 0;
    const auto note = [&](bool broken, std::uint16_t m)
    { problems |= broken ? UPortionBoxes::Bit(m) : 0; };
    note(r[kTop] >= r[kBottom], 3);
    note(r[kLeft] >= r[kRight], 4);
    note(r[kTop] < limits[kTop], 5);
    note(r[kBottom] > limits[kBottom], 6);
    note(r[kLeft] < limits[kLeft], 7);
    note(r[kRight] > limits[kRight], 8);
    return problems;
}

/// The message of table "2400" that problems show; 0 for none. A later rule overrides an
/// earlier one.
std::uint16_t ScreenMessage(UPortionBoxes::Problems problems)
{
    const auto has = [&](std::uint16_t m) { return (problems & UPortionBoxes::Bit(m)) != 0; };
    std::uint16_t m = 0;
    if (has(6))
        m = 6;
    else if (has(3))
        m = 3;
    else if (has(4))
        m = 4;
    if (has(8))
        m = 8;
    if (has(5))
        m = 5;
    if (has(7))
        m = 7;
    return m;
}
} // namespace

CPortionScreenView::CPortionScreenView(EViewID viewID) : CDialogSuperView(viewID) {}

CPortionScreenView::~CPortionScreenView() = default;

OSErr16 CPortionScreenView::Init()
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    using F = TViewFactory<CItemView>;
    OSErr16 err = kNoErr;
    if ((err = F::CreateItemView(kViewTop, kItemScreenPortion, mpRectReader, kTypeNone)) ||
        (err = F::CreateAndRegisterItemView(kViewRectangle, kItemScreenPortion, this)) ||
        (err = F::CreateAndRegisterItemView(kViewNoValue, EDriverDataItem{0}, this)) ||
        (err = F::CreateAndRegisterItemView(kViewMessage, kItemMappingMessage, this, kLinkSelf,
                                            nullptr, 0, kTypeFlatString)) ||
        (err = F::CreateAndRegisterItemView(kViewLimits, kItemScreenLimits, this, kLinkSelf,
                                            nullptr, 0, kTypeRectB)))
        return err;
    return kNoErr;
}

OSErr16 CPortionScreenView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    mpRectReader->Link(ResolveLinkIndex(grouping, index), kLinkSelf);
    return CDialogSuperView::Link(grouping, index);
}

OSErr16 CPortionScreenView::Unlink()
{
    CDialogSuperView::Unlink();
    mpRectReader->Unlink();
    return kNoErr;
}

OSErr16 CPortionScreenView::HandleMappingTextBoxesEvent(SEvent* event)
{
    UPortionBoxes::Rect r{};
    const UPortionBoxes::STypedSide typed =
        UPortionBoxes::TakeTypedSide(kBoxes, *mpRectReader, event, r);
    if (!typed.changed)
        return typed.result;

    UPortionBoxes::Rect limits{};
    if (const OSErr16 got = UPortionBoxes::GetForCheck(*this, kViews, kViewLimits, limits.data());
        got != kErrHandled)
        return got;
    // A stored area beyond the screens (a desktop that shrank) does not lock the boxes: a side
    // that breaks no rule the stored area keeps is taken, and the message says what is left.
    const UPortionBoxes::Problems problems = ScreenProblems(r, limits);
    const UPortionBoxes::Problems stored =
        ScreenProblems(UPortionBoxes::Read(*mpRectReader), limits);
    if (!UPortionBoxes::NoNewProblem(problems, stored))
        return UPortionBoxes::Refuse(*this, kViews, event->viewID, ScreenMessage(problems),
                                     typed.checkOnly);
    return UPortionBoxes::Accept(*this, kViews, *mpRectReader, r, typed.checkOnly,
                                 ScreenMessage(problems));
}

OSErr16 CPortionScreenView::EventHandler(SEvent* event)
{
    if (const OSErr16 boxes = HandleMappingTextBoxesEvent(event); (boxes & 0xFF00) != 0)
        return boxes;
    const OSErr16 result = CDialogSuperView::EventHandler(event);
    const bool dragged = event->eventID == kEventSetValue && event->viewID == kViewRectangle;
    // The boxes follow the rectangle when it was dragged as a whole, and on every refresh.
    if (dragged ||
        (event->eventID == kEventUpdate && (event->viewID == kViewAll || event->viewID == mViewID)))
        UPortionBoxes::Refresh(*mpRectReader, kBoxes);
    return result;
}
