// Item views: linking to a data item, events, updates and compare values.
#include "views/CItemView.h"

#include "model/CDataGrouping.h"
#include "values/CDriverData.h"
#include "views/EUpdateEvent.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
/// The largest value any data item holds (a meta or flat string).
constexpr std::size_t kMaxValueBytes = 256;
} // namespace

CItemView::CItemView(EViewID viewID, EDriverDataItem dataItem, EDataType dataType)
    : CKolvoView(viewID), mDataItem(dataItem), mDataType(dataType)
{
}

CItemView::~CItemView() = default;

OSErr16 CItemView::Init()
{
    return kNoErr;
}

OSErr16 CItemView::PreLinkCheck(CDataGrouping* grouping, std::uint32_t)
{
    return grouping != nullptr ? kNoErr : kErrNoSuchObject;
}

OSErr16 CItemView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    CDriverData* item = nullptr;
    // A null grouping or a zero data item leaves item null, which unlinks the view in the steps
    // below.
    if (grouping != nullptr && mDataItem != 0)
    {
        CDataGrouping* source = ResolveLinkIndex(grouping, index);
        // A missing subordinate cannot hand out items: the view stays as it was.
        if (source == nullptr)
            return kErrNoSuchObject;
        // A lookup error returns before mpDriverData is touched, so the previous link stays in
        // force.
        if (const OSErr16 result = source->GetDriverDataItem(mDataItem, item); result != kNoErr)
            return result;
    }
    // On an unlink, only the pointer changes; the refresh flag, visibility and data type keep
    // their old values.
    mpDriverData = item;
    if (item == nullptr)
        return kNoErr;
    // A new link forces the next update to flag the value as changed and send it.
    mNeedsRefresh = 1;
    // Unknown maps to no update, so this sends nothing; it only makes the next HandleUpdate work
    // out visibility afresh.
    SetVisibility(kVisibilityUnknown);
    // The item's own type replaces the one given at construction, and this decides the widening
    // done in HandleGetValue and HandleSetValue.
    mDataType = item->DataType();
    return kNoErr;
}

OSErr16 CItemView::Unlink()
{
    // Unlinking is a link to nothing: mpDriverData becomes null and every other field stays as it
    // was.
    return Link(nullptr, kLinkSelf);
}

OSErr16 CItemView::PassiveSetVisibility(VisibilityState state)
{
    // An unchanged state yields 0, so repeated updates never resend the same visibility.
    if (state == mVisibility)
        return kNoErr;
    mVisibility = state;
    // hidden, shown, disabled -> updates 1, 2, 3; unknown -> nothing
    return static_cast<OSErr16>((state + 1) & kPassiveVisibilityMask);
}

OSErr16 CItemView::SetVisibility(VisibilityState state)
{
    const OSErr16 flags = PassiveSetVisibility(state);
    if ((flags & kPassiveVisibilityMask) != 0)
        SendUpdate(flags & kPassiveVisibilityMask);
    return kNoErr;
}

OSErr16 CItemView::SetFailureAndCompareVisibility(VisibilityState failure, VisibilityState compare)
{
    mFailureVisibility = failure;
    mCompareVisibility = compare;
    return kNoErr;
}

OSErr16 CItemView::HandleGetValue(void* out)
{
    // A null buffer is not an error: nothing is read.
    if (out == nullptr)
        return kNoErr;
    if (mDataType == kTypeByte || mDataType == kTypeShort)
    {
        // Narrow values travel to and from controls as 32-bit numbers.
        std::uint8_t raw[2] = {};
        // The widened value is stored and the read's result returned afterwards, so out is written
        // even when the read failed.
        const OSErr16 result = mpDriverData->GetValue(raw);
        // For a byte item only raw[0] counts: a stored 0x7F leaves 0x0000007F in out.
        std::uint32_t widened = raw[0];
        if (mDataType == kTypeShort)
        {
            // For a short item both bytes are read in host order; on a little-endian host, bytes
            // 0x34 0x12 give 0x00001234.
            std::uint16_t value;
            std::memcpy(&value, raw, sizeof value);
            widened = value;
        }
        std::memcpy(out, &widened, sizeof widened);
        return result;
    }
    return mpDriverData->GetValue(out);
}

OSErr16 CItemView::HandleSetValue(const void* in)
{
    if (in == nullptr)
        return kNoErr;
    if (mDataType == kTypeByte || mDataType == kTypeShort)
    {
        std::uint32_t wide;
        // in must hold a full 32-bit number, which is truncated to the item's width: for a byte
        // item, 0x1FF is stored as 0xFF.
        std::memcpy(&wide, in, sizeof wide);
        if (mDataType == kTypeByte)
        {
            const auto value = static_cast<std::uint8_t>(wide);
            return mpDriverData->ChangeValue(&value);
        }
        const auto value = static_cast<std::uint16_t>(wide);
        return mpDriverData->ChangeValue(&value);
    }
    return mpDriverData->ChangeValue(in);
}

OSErr16 CItemView::HandleUpdate(const SEvent& event)
{
    std::int8_t changed = 0;
    OSErr16 flags = 0;
    // A failing poll only applies the failure visibility; no value change is flagged, even after a
    // link or revert.
    if (mpDriverData->CheckForUpdate(changed, this) != kNoErr)
        flags = PassiveSetVisibility(mFailureVisibility); // a failed item shows no value
    else
    {
        // Visibility is worked out only after a link, revert or reset, a changed value, or while
        // it is still unknown. A steady item therefore sends nothing. A true compare state picks
        // mCompareVisibility; otherwise the view is shown.
        if (mNeedsRefresh != 0 || changed != 0 || mVisibility == kVisibilityUnknown)
            flags =
                PassiveSetVisibility(CheckCompareState() ? mCompareVisibility : kVisibilityShown);
        if (mNeedsRefresh != 0 || changed != 0)
            flags |= kPassiveValueChanged;
    }
    // The flag is cleared on every path, so a refresh asked for by Link, Revert or Reset is used
    // up by the next update, even a failing one.
    mNeedsRefresh = 0;
    // kPassiveHandled is set only for an event addressed to this view; a kViewAll broadcast
    // returns bare flags, so it goes on to every view.
    if (event.viewID == mViewID)
        flags |= kPassiveHandled;
    return flags;
}

OSErr16 CItemView::PassiveEventHandler(SEvent* event)
{
    // An unlinked view swallows events addressed to it and ignores all the others.
    if (mpDriverData == nullptr)
        return event->viewID == mViewID ? kErrHandled : kNoErr;
    if (event->viewID != mViewID && event->viewID != kViewAll)
        return kNoErr;

    OSErr16 result;
    switch (event->eventID)
    {
    case kEventGetValue:
        result = HandleGetValue(event->eventData);
        break;
    case kEventSetValue:
        result = HandleSetValue(event->eventData);
        break;
    case kEventRevert:
        // Revert and Reset change the value behind the control, so the next update must send it.
        result = mpDriverData->Revert();
        mNeedsRefresh = 1;
        break;
    case kEventSetRevert:
        result = mpDriverData->SetRevert();
        break;
    case kEventReset:
        result = mpDriverData->Reset();
        mNeedsRefresh = 1;
        break;
    case kEventUpdate:
        // An update returns flag bits rather than a result code; EventHandler turns them into
        // sends.
        return HandleUpdate(*event);
    case kEventApply:
        result = mpDriverData->Apply();
        break;
    default:
        result = kErrBadRequest;
        break;
    }
    // A broadcast gets the item's raw result back; for an event addressed here, success becomes
    // kErrHandled so the caller stops looking.
    if (event->viewID != mViewID)
        return result;
    return result != kNoErr ? result : kErrHandled;
}

OSErr16 CItemView::EventHandler(SEvent* event)
{
    const OSErr16 result = PassiveEventHandler(event);
    // Results carrying an error bit, and 0 (nothing to do), pass straight back without any update
    // being sent.
    if ((result & kPassiveErrorMask) != 0 || result == 0)
        return result;
    // The visibility update goes out before the value update, so the control learns whether it is
    // shown before it gets the value.
    if ((result & kPassiveVisibilityMask) != 0)
        SendUpdate(result & kPassiveVisibilityMask);
    if ((result & kPassiveValueChanged) != 0)
        SendUpdate(kUpdateValue);
    return (result & kPassiveHandled) != 0 ? kErrHandled : kNoErr;
}

OSErr16 CItemView::SetCompareValue(const void* value, std::uint8_t size, ECompareStyle style)
{
    // A different size discards both buffers; when value is null they are not remade, which is how
    // a compare value is removed.
    if (mpCompareValue && mCompareSize != size)
    {
        mpCompareValue.reset();
        mpCurrentValue.reset();
        mCompareSize = 0;
    }
    if (!mpCompareValue && value != nullptr)
    {
        mCompareStyle = style;
        mCompareSize = size;
        // The () zero-fills both buffers.
        mpCompareValue.reset(new (std::nothrow) std::uint8_t[size]());
        // The item writes its whole value when read, which may be longer than the compare
        // bytes: the current-value buffer has room for the largest value there is.
        mpCurrentValue.reset(new (std::nothrow)
                                 std::uint8_t[std::max<std::size_t>(size, kMaxValueBytes)]());
        if (!mpCompareValue || !mpCurrentValue)
        {
            mpCompareValue.reset();
            mpCurrentValue.reset();
            mCompareSize = 0;
            return kErrNoMemory;
        }
    }
    // The bytes are copied only into a buffer of the same size; a null value keeps the old bytes.
    if (mpCompareValue && value != nullptr && mCompareSize == size)
        std::memcpy(mpCompareValue.get(), value, size);
    return kNoErr;
}

bool CItemView::CheckCompareState()
{
    // With no compare value or no linked item the state never holds, so HandleUpdate picks
    // kVisibilityShown.
    if (!mpCompareValue || !mpCurrentValue || mCompareSize == 0 || mpDriverData == nullptr)
        return false;
    // An item larger than the buffer, or one that cannot be read, counts as meeting the compare
    // state.
    if (mpDriverData->ValueSize() > kMaxValueBytes ||
        mpDriverData->GetValue(mpCurrentValue.get()) != kNoErr)
        return true;

    // Only the first mCompareSize bytes are compared, and order is set by the first byte that
    // differs, read as unsigned.
    const int order = std::memcmp(mpCurrentValue.get(), mpCompareValue.get(), mCompareSize);
    // kCompareEqual asks for an exact match; every other style is a set of exclude bits. For
    // example, kCompareExcludeEqual alone holds for any differing value.
    if (mCompareStyle == kCompareEqual)
        return order == 0;
    if ((mCompareStyle & kCompareExcludeEqual) != 0 && order == 0)
        return false;
    if ((mCompareStyle & kCompareExcludeGreater) != 0 && order > 0)
        return false;
    if ((mCompareStyle & kCompareExcludeLess) != 0 && order < 0)
        return false;
    // A style with no exclude bits set holds for every value.
    return true;
}
