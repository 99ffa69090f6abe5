// The prompt view's number text.
#include "views/CPromptItemView.h"

#include "values/CDriverData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

char* itoa(std::int32_t value, char* buffer, int radix)
{
    // Any radix other than 16 or 8 gives signed decimal. Nothing limits the write, so the caller's
    // buffer alone must hold the text.
    const char* format = radix == 16 ? "%x" : radix == 8 ? "%o" : "%d";
    std::sprintf(buffer, format, value);
    return buffer;
}

OSErr16 CPromptItemView::SetDisplayStyle(EPromptDisplayStyle style)
{
    // The style is unsigned, so only the upper bound needs checking; a rejected style leaves the
    // stored one in place.
    if (style > kPromptHex)
        return kErrGeneric;
    mDisplayStyle = style;
    return kNoErr;
}

void CPromptItemView::FormatNumber(std::uint32_t unsignedValue, std::int32_t signedValue,
                                   EPromptDisplayStyle style, std::uint32_t minimum,
                                   char out[kTextBufferSize])
{
    char digits[kTextBufferSize] = {};
    if (style == kPromptSigned)
        std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(signedValue));
    else if (style == kPromptHex)
        std::snprintf(digits, sizeof digits, "%lx", static_cast<unsigned long>(unsignedValue));
    else
        std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(unsignedValue));
    // The prefix goes in first so the zeros fall between "0x" and the digits: 0xab with minimum 4
    // gives "0x00ab".
    std::string text = style == kPromptHex ? "0x" : "";
    // The padding stops where the text and its terminator would no longer fit the buffer; the
    // digits are always kept whole.
    const std::size_t length = std::strlen(digits);
    // With the prefix, at most 29 characters of zeros and digits are asked for: a minimum of 40 in
    // hex gives a width of 29. A minus sign is part of digits, so -5 with minimum 4 gives "00-5".
    const std::size_t width = std::min<std::size_t>(minimum, kTextBufferSize - 1 - text.size());
    if (length < width)
        text.append(width - length, '0');
    text += digits;
    const std::size_t kept = std::min(text.size(), kTextBufferSize - 1);
    std::memcpy(out, text.data(), kept);
    out[kept] = '\0';
}

OSErr16 CPromptItemView::EventHandler(SEvent* event)
{
    const bool own = event->viewID == mViewID;
    if (mpDriverData == nullptr || (!own && event->viewID != kViewAll))
        return kNoErr;
    // A set value addressed to this view is taken as handled without changing anything; a
    // broadcast set is ignored.
    if (event->eventID == kEventSetValue)
        return own ? kErrHandled : kNoErr;
    if (event->eventID != kEventGetValue)
        return CItemView::EventHandler(event);
    if (event->eventData == nullptr)
        return kNoErr;

    std::uint32_t unsignedValue = 0;
    std::int32_t signedValue = 0;
    OSErr16 err = kNoErr;
    const std::size_t size = mpDriverData->ValueSize();
    // The number is read only when the declared type matches the stored size; otherwise the text
    // of zero is shown.
    if ((mDataType == kTypeByte && size == 1) || (mDataType == kTypeShort && size == 2) ||
        (mDataType == kTypeLong && size == 4))
    {
        std::uint8_t raw[4] = {};
        err = mpDriverData->GetValue(raw);
        if (err == kNoErr)
        {
            if (size == 1)
            {
                unsignedValue = raw[0];
                // Sign extension: byte 0xFF gives unsigned 255 and signed -1, so the style alone
                // chooses which one is shown.
                signedValue = static_cast<std::int8_t>(raw[0]);
            }
            else if (size == 2)
            {
                std::uint16_t v;
                // Copied rather than cast so the bytes need no alignment; they are read in native
                // byte order.
                std::memcpy(&v, raw, sizeof v);
                unsignedValue = v;
                signedValue = static_cast<std::int16_t>(v);
            }
            else
            {
                std::memcpy(&unsignedValue, raw, sizeof unsignedValue);
                signedValue = static_cast<std::int32_t>(unsignedValue);
            }
        }
    }
    // The text is written even when the read failed (it shows zero), so the buffer is filled
    // before the error is returned.
    FormatNumber(unsignedValue, signedValue, mDisplayStyle, mMinDisplayCharacters,
                 static_cast<char*>(event->eventData));
    if (err != kNoErr)
        return err;
    // Only an event addressed to this view stops the search; a broadcast is left for the other
    // views.
    return own ? kErrHandled : kNoErr;
}
