// Button-state masks as text.
#include "pages/CSwitchStateItemView.h"

#include "link/CStringManager.h"
#include "values/CDriverData.h"

#include <cstdio>
#include <cstring>

namespace
{
/// The text shown when no button is down.
constexpr const char* kNoneTable = "3001";
constexpr unsigned short kNoneIndex = 7;
// The text is limited to the string manager's buffer size, the same size the lookup of the
// no-button text writes.
constexpr std::size_t kTextSize = CStringManager::kStringBufferSize;
} // namespace

bool CSwitchStateItemView::FormatBits(std::uint32_t mask, char* out)
{
    // The empty string is set first, so a mask of 0 leaves an empty text for the caller to
    // replace.
    out[0] = '\0';
    std::size_t used = 0;
    for (int bit = 0; bit < 32; ++bit)
    {
        if ((mask & (std::uint32_t{1} << bit)) == 0)
            continue;
        // Bits are numbered from 1: mask 0x15 (bits 0, 2 and 4) gives "1, 3, 5".
        const int written =
            std::snprintf(out + used, kTextSize - used, used == 0 ? "%d" : ", %d", bit + 1);
        // A part that does not fit ends the loop. snprintf has already written as much of it as
        // fits and terminated the text.
        if (written < 0 || used + static_cast<std::size_t>(written) >= kTextSize)
            break;
        used += static_cast<std::size_t>(written);
    }
    // The result depends only on the mask, not on whether all of the text fitted.
    return mask != 0;
}

OSErr16 CSwitchStateItemView::FormatValue(std::uint32_t value, char* out) const
{
    if (FormatBits(value, out))
        return kNoErr;
    CStringManager* strings = CStringManager::Instance();
    // A missing manager or failed lookup leaves the text empty, and the call still reports
    // success.
    if (strings == nullptr || strings->GetStringCopy(kNoneTable, kNoneIndex, out) != kNoErr)
        out[0] = '\0';
    return kNoErr;
}

void CBinarySwitchStateItemView::FormatBinary(std::uint32_t mask, char* out)
{
    // Always writes 17 bytes and ignores bits 16 to 31. For example, mask 5 gives
    // "1010000000000000".
    for (int bit = 0; bit < 16; ++bit)
        out[bit] = (mask & (std::uint32_t{1} << bit)) != 0 ? '1' : '0';
    out[16] = '\0';
}

OSErr16 CBinarySwitchStateItemView::FormatValue(std::uint32_t value, char* out) const
{
    FormatBinary(value, out);
    return kNoErr;
}

OSErr16 CSwitchStateItemView::EventHandler(SEvent* event)
{
    const bool own = event->viewID == mViewID;
    if (mpDriverData == nullptr || (!own && event->viewID != kViewAll))
        return kNoErr;
    // An event addressed to this view reports kErrHandled, while one for every view reports kNoErr
    // so it is not claimed.
    const OSErr16 handled = own ? kErrHandled : kNoErr;
    switch (event->eventID)
    {
    case kEventGetValue:
    {
        if (event->eventData == nullptr)
            return handled;
        std::uint32_t value = 0;
        // The check comes before the read, so a wider item writes nothing into the buffer.
        if (mpDriverData->ValueSize() > sizeof value)
            return kErrDoesNotFit; // a mask is at most 32 bits
        if (const OSErr16 err = HandleGetValue(&value); err != kNoErr)
            return err;
        if (const OSErr16 err = FormatValue(value, static_cast<char*>(event->eventData));
            err != kNoErr)
            return err;
        return handled;
    }
    case kEventSetValue:
    case kEventRevert:
    case kEventReset:
        return handled;
    default:
        // Any non-zero base result, kErrHandled included, is passed on as it is.
        if (const OSErr16 result = CItemView::EventHandler(event); result != kNoErr)
            return result;
        return handled;
    }
}
