// Values in the natural text form for their format, as tabletctl shows and reads them.
#include "driver/UValueText.h"

#include "driver/CDeviceProfile.h"
#include "driver/UValueBytes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace
{
// Views the bytes as a std::string of the same length, keeping any NUL bytes inside, because the
// UValueBytes helpers take string-shaped data.
std::string AsString(const std::vector<std::uint8_t>& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Reads text as a whole number that must fit size bytes: signed values in [-2^(8·size-1),
// 2^(8·size-1)-1], unsigned ones in [0, 2^(8·size)-1]. For a signed size of 2, "40000" is refused
// and "-0x10" gives -16.
bool ParseNumber(const std::string& text, bool isSigned, std::size_t size, std::int64_t& out)
{
    // Leading whitespace is refused here because strtoll and strtoull would otherwise skip it
    // without complaint.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    // errno is cleared so that only an ERANGE from this call is seen below.
    errno = 0;
    if (text[0] == '-')
    {
        // A negative number for an unsigned value would wrap round to its largest values.
        if (!isSigned)
            return false;
        // The base is judged on the digits after the sign, so "-0x1f" is read as hex.
        out = std::strtoll(text.c_str(), &end, UValueText::NumberBase(text.substr(1)));
    }
    else
        out = static_cast<std::int64_t>(
            std::strtoull(text.c_str(), &end, UValueText::NumberBase(text)));
    // The whole text must be consumed: "12abc" leaves end on 'a' and is refused, and input beyond
    // the parser's range sets errno.
    if (*end != '\0' || errno != 0)
        return false;
    // At 8 bytes the shift below would reach 64 bits, so the parser's own range check is the only
    // limit.
    if (size >= 8)
        return true;
    const std::int64_t bits = static_cast<std::int64_t>(8 * size);
    const std::int64_t low = isSigned ? -(std::int64_t{1} << (bits - 1)) : 0;
    const std::int64_t high =
        isSigned ? (std::int64_t{1} << (bits - 1)) - 1 : (std::int64_t{1} << bits) - 1;
    return out >= low && out <= high;
}
} // namespace

// Example: "0x1F" gives 16, while "010" gives 10 and is read as ten; a lone "0" also gives 10.
int UValueText::NumberBase(const std::string& digits)
{
    return digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') ? 16
                                                                                           : 10;
}

std::string UValueText::Hex(const std::vector<std::uint8_t>& bytes)
{
    // Each byte becomes two lowercase digits, high nibble first, so bytes {0x0a, 0xff} give
    // "0x0aff" and no bytes give "0x".
    static const char* const kDigits = "0123456789abcdef";
    std::string text = "0x";
    for (std::uint8_t b : bytes)
    {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}

// The "0x" prefix is optional, and the digit pairs fill the first bytes of a size-byte buffer
// while the rest stay zero: size 4 with "0x0102" gives 01 02 00 00. An odd digit count, or more
// than size bytes, is refused before any digit is checked.
bool UValueText::ParseHex(const std::string& text, std::size_t size,
                          std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::string digits = text.rfind("0x", 0) == 0 ? text.substr(2) : text;
    if (digits.size() % 2 != 0 || digits.size() / 2 > size)
    {
        error = "expected at most " + std::to_string(size) + " hex bytes";
        return false;
    }
    // Zeroing the whole buffer first is what pads the bytes past the given digits.
    bytes.assign(size, 0);
    for (std::size_t i = 0; i < digits.size(); i += 2)
    {
        if (!std::isxdigit(static_cast<unsigned char>(digits[i])) ||
            !std::isxdigit(static_cast<unsigned char>(digits[i + 1])))
        {
            error = "not hex: " + text;
            return false;
        }
        // Both characters of the pair were checked as hex above, so strtoul reads exactly one byte
        // from them.
        bytes[i / 2] =
            static_cast<std::uint8_t>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16));
    }
    return true;
}

// A format without its own case, or a version that is not exactly 5 bytes, falls through to hex.
std::string UValueText::Format(EValueFormat format, const std::vector<std::uint8_t>& bytes)
{
    const std::string raw = AsString(bytes);
    switch (format)
    {
    case EValueFormat::kUnsigned:
        // ToInteger runs without sign extension and the result is shown as unsigned, so a full
        // 8-byte value above the signed maximum is not printed as negative.
        return std::to_string(static_cast<std::uint64_t>(UValueBytes::ToInteger(raw)));
    case EValueFormat::kSigned:
        return std::to_string(UValueBytes::ToInteger(raw, true));
    case EValueFormat::kFlatString:
        // The text stops at the first NUL; with no NUL the whole buffer is shown.
        return raw.substr(0, raw.find('\0'));
    case EValueFormat::kMetaString:
        return FormatMeta(bytes);
    case EValueFormat::kVersion:
        // Example: bytes 1,4,2,2,0 are shown as "1.4.2 (stage 2, build 0)".
        if (bytes.size() == 5)
            return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
                   std::to_string(bytes[2]) + " (stage " + std::to_string(bytes[3]) + ", build " +
                   std::to_string(bytes[4]) + ")";
        break;
    case EValueFormat::kInt32List:
    case EValueFormat::kInt16List:
    {
        // 32-bit items are read as signed and 16-bit items as unsigned, through the width == 4
        // flag below. Trailing bytes too few for a whole item are not shown. Example: 01 00 00 00
        // ff ff ff ff as kInt32List gives "1,-1".
        const std::size_t width = format == EValueFormat::kInt32List ? 4 : 2;
        std::string text;
        for (std::size_t i = 0; i + width <= raw.size(); i += width)
        {
            if (!text.empty())
                text += ",";
            text += std::to_string(UValueBytes::ToInteger(raw.substr(i, width), width == 4));
        }
        return text;
    }
    default:
        break;
    }
    return Hex(bytes);
}

std::string UValueText::FormatMeta(const std::vector<std::uint8_t>& bytes)
{
    // The first of the forms that reads back as the same bytes: plain text, marked text, keys.
    const std::string meta = UValueBytes::TrimMeta(AsString(bytes));
    // The reparse size is at least the stored size, so a form is not refused for length alone. A
    // form matches when its trimmed meta characters equal the stored ones.
    const auto readsBack = [&](const std::string& text)
    {
        std::vector<std::uint8_t> again;
        std::string error;
        if (!Parse(EValueFormat::kMetaString, std::max<std::size_t>(bytes.size(), meta.size()),
                   text, again, error))
            return false;
        return UValueBytes::TrimMeta(AsString(again)) == meta;
    };
    const std::string text = CDeviceProfile::FormatKeystroke(meta);
    if (readsBack(text))
        return text;
    if (const std::string marked = kTextMark + text; readsBack(marked))
        return marked;
    // This last form is returned without a read-back check.
    return CDeviceProfile::FormatKeystroke(meta, true);
}

bool UValueText::Parse(EValueFormat format, std::size_t size, const std::string& text,
                       std::vector<std::uint8_t>& bytes, std::string& error)
{
    // Because the buffer is zeroed first, every accepted value shorter than size is padded with
    // zeros.
    bytes.assign(size, 0);
    switch (format)
    {
    case EValueFormat::kUnsigned:
    case EValueFormat::kSigned:
    {
        std::int64_t number = 0;
        if (!ParseNumber(text, format == EValueFormat::kSigned, size, number))
        {
            error = "expected a number that fits " + std::to_string(size) + " bytes";
            return false;
        }
        // Integer yields size little-endian bytes, and exactly those are copied.
        const std::string value = UValueBytes::Integer(number, size);
        std::memcpy(bytes.data(), value.data(), size);
        return true;
    }
    case EValueFormat::kFlatString:
        // One byte is kept for the terminating NUL, so a size of 16 takes at most 15 characters.
        if (text.size() >= size)
        {
            error = "longer than " + std::to_string(size - 1) + " bytes";
            return false;
        }
        // An embedded NUL is refused because Format would show the text cut off at it.
        if (text.find('\0') != std::string::npos)
        {
            error = "a text without NUL characters is wanted";
            return false;
        }
        std::memcpy(bytes.data(), text.data(), text.size());
        return true;
    case EValueFormat::kMetaString:
    {
        // "text:..." is plain text; otherwise a keystroke if it reads as one, else plain text.
        // Neither is ever stored cut: what does not fit is refused.
        std::string meta;
        std::string plain;
        // rfind at position 0 only tests whether the text starts with the mark.
        const bool asText = text.rfind(kTextMark, 0) == 0;
        if (asText)
            plain = text.substr(std::strlen(kTextMark));
        else if (!CDeviceProfile::ParseKeystroke(text, meta, &error))
        {
            // A ParseKeystroke failure that carries an error is refused. A failure with no error
            // means the text is not keystroke notation, and it is taken as plain text.
            if (!error.empty())
                return false;
            plain = text;
        }
        // A keystroke parse that produced no meta characters, such as for empty text, is also
        // stored as plain text.
        if (asText || meta.empty())
        {
            if (plain.find('\0') != std::string::npos)
            {
                error = "a text without NUL characters is wanted";
                return false;
            }
            if (plain.size() > kMaxMetaText)
            {
                error = "longer than " + std::to_string(kMaxMetaText) + " characters";
                return false;
            }
            meta = UValueBytes::MetaFromText(plain);
        }
        // Meta bytes beyond size are refused rather than cut.
        if (meta.size() > size)
        {
            error = "more than " + std::to_string(size / 4) + " keys";
            return false;
        }
        std::memcpy(bytes.data(), meta.data(), meta.size());
        return true;
    }
    case EValueFormat::kVersion:
    {
        // Stage and build default to 2 and 0 when only three parts are given, so "1.4.2" stores
        // 1,4,2,2,0. The cast below keeps only the low 8 bits of each part.
        unsigned v[5] = {0, 0, 0, 2, 0};
        const int got =
            std::sscanf(text.c_str(), "%u.%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3], &v[4]);
        if (got < 3 || size != 5)
        {
            error = "expected major.minor.bugfix[.stage.build]";
            return false;
        }
        for (int i = 0; i < 5; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v[i]);
        return true;
    }
    case EValueFormat::kInt32List:
    case EValueFormat::kInt16List:
    {
        const std::size_t width = format == EValueFormat::kInt32List ? 4 : 2;
        std::stringstream items(text);
        std::string item;
        std::size_t at = 0;
        // Each item is parsed at item width and written in order, and an overrun or a bad item
        // stops with the count error. For kInt16List with size 8, "1,2,3,4" fills all 8 bytes,
        // while "1,2,3" stops at 6 and fails the check below.
        while (std::getline(items, item, ','))
        {
            std::int64_t number = 0;
            if (at + width > size || !ParseNumber(item, width == 4, width, number))
            {
                error = "expected " + std::to_string(size / width) + " comma-separated numbers";
                return false;
            }
            const std::string value = UValueBytes::Integer(number, width);
            std::memcpy(bytes.data() + at, value.data(), width);
            at += width;
        }
        if (at != size)
        {
            error = "expected " + std::to_string(size / width) + " comma-separated numbers";
            return false;
        }
        return true;
    }
    default:
        // Every other format is read as hex bytes.
        return ParseHex(text, size, bytes, error);
    }
}
