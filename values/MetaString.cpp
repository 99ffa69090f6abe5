// Conversions between flat texts and meta strings.
#include "values/MetaString.h"

std::size_t MetaStringLength(const SMetaChar* meta, std::size_t limit)
{
    if (meta == nullptr)
        return 0;
    std::size_t length = 0;
    // The count stops at the first all-zero character or at the limit. A full 64-character string
    // without a terminator gives 64.
    while (length < limit && !meta[length].IsEmpty())
        ++length;
    return length;
}

void CharStringIntoMetaString(const char* text, SMetaChar* out)
{
    if (out == nullptr)
        return;
    std::size_t i = 0;
    // The loop stops at NUL, after 63 characters, or at once for a null text. That leaves i at
    // most 63 for the terminator inside 64 slots.
    for (; text != nullptr && i < kMaxMetaTextLength && text[i] != '\0'; ++i)
        out[i] = MakeMetaChar(static_cast<std::uint8_t>(text[i]));
    out[i] = SMetaChar{};
}

void MetaStringIntoCharString(const SMetaChar* meta, char* out)
{
    if (out == nullptr)
        return;
    std::size_t i = 0;
    // Only the character byte is kept, and modifiers and key code are dropped. i ends at most 63,
    // so the NUL fits in 64 bytes.
    for (; meta != nullptr && i < kMaxMetaTextLength && !meta[i].IsEmpty(); ++i)
        out[i] = static_cast<char>(meta[i].character);
    out[i] = '\0';
}
