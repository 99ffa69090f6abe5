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

/// The message of table "2400" for a rectangle against the limits; 0 when it is good. A later
/// rule overrides an earlier one.
std::uint16_t ScreenMessage(const UPortionBoxes::Rect& r, const UPortionBoxes::Rect& limits)
{
    std::uint16_t m = 0;
    if (r[kBottom] > limits[kBottom])
        m = 6;
    else if (r[kTop] >= r[kBottom])
        m = 3;
    else if (r[kLeft] >= r[kRight])
        m = 4;
    if (r[kRight] > limits[kRight])
        m = 8;
    if (r[kTop] < limits[kTop])
        m = 5;
    if (r[kLeft] < limits[kLeft])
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
    if (const std::uint16_t m = ScreenMessage(r, limits); m != 0)
        return UPortionBoxes::Refuse(*this, kViews, event->viewID, m, typed.checkOnly);
    return UPortionBoxes::Accept(*this, kViews, *mpRectReader, r, typed.checkOnly);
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
