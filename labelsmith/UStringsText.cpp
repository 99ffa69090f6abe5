// UTF-16 text of a strings file and the edits Labelsmith makes to it.
#include "labelsmith/UStringsText.h"

#include <utf8cpp/utf8.h>

namespace
{
// The marker includes the spaces and the opening quote, so `CFBundleName="x";` written without
// spaces does not match.
constexpr std::u16string_view kKeyMarker = u"CFBundleName = \"";
constexpr std::u16string_view kValueEnd = u"\";";
constexpr std::u16string_view kIconLabelKey = u"NSPrefPaneIconLabel = \"";

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
} // namespace

bool UStringsText::DecodeExternal(const unsigned char* bytes, std::size_t count,
                                  std::u16string& text)
{
    text.clear();
    // An odd count cannot be whole UTF-16 units, so the text is refused rather than cut short.
    if (count % 2 != 0)
        return false;
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return false;

    bool bigEndian = true;
    std::size_t at = 0;
    if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        at = 2;
    else if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
    {
        bigEndian = false;
        at = 2;
    }

    // Example: the bytes FF FE 41 00 42 00 give at = 2 and (6 - 2) / 2 = 2 units, read
    // little-endian as "AB".
    text.resize((count - at) / 2);
    char16_t* out = text.data();
    if (bigEndian)
        for (; at < count; at += 2)
            *out++ = static_cast<char16_t>(bytes[at] << 8 | bytes[at + 1]);
    else
        for (; at < count; at += 2)
            *out++ = static_cast<char16_t>(bytes[at + 1] << 8 | bytes[at]);

    // A high surrogate must be followed by a low one, and the pair is stepped over together.
    // Example: D83D DE00 passes, while DE00 alone or D83D at the end fails.
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (IsHighSurrogate(text[i]))
        {
            if (i + 1 == text.size() || !IsLowSurrogate(text[i + 1]))
                return false;
            ++i;
        }
        else if (IsLowSurrogate(text[i]))
            return false;
    }
    return true;
}

void UStringsText::EncodeExternal(std::u16string_view text, std::string& bytes)
{
    // The size is two bytes for the byte-order mark plus two per unit, since each UTF-16 unit
    // becomes exactly two bytes.
    bytes.resize(2 + 2 * text.size());
    char* out = bytes.data();
    *out++ = static_cast<char>(0xFE);
    *out++ = static_cast<char>(0xFF);
    for (char16_t unit : text)
    {
        *out++ = static_cast<char>(unit >> 8);
        *out++ = static_cast<char>(unit & 0xFF);
    }
}

bool UStringsText::DecodeUtf8(std::string_view utf8, std::u16string& text)
{
    text.clear();
    if (!utf8::is_valid(utf8.begin(), utf8.end()))
        return false;
    utf8::unchecked::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(text));
    return true;
}

std::string UStringsText::RemoveBackslashN(std::string_view source)
{
    std::string kept;
    kept.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        // Example: a, backslash, n, b gives ab. Backslash, backslash, n keeps only the first
        // backslash.
        if (source[i] == '\\' && i + 1 < source.size() && source[i + 1] == 'n')
        {
            ++i;
            continue;
        }
        kept += source[i];
    }
    return kept;
}

std::u16string UStringsText::EscapeValue(std::u16string_view name)
{
    std::u16string escaped;
    escaped.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const char16_t unit = name[i];
        // Example: the units a, quote, backslash, n become a, backslash, quote, backslash, n. A
        // lone backslash becomes two.
        if (unit == u'\\' && i + 1 < name.size() && name[i + 1] == u'n')
        {
            escaped += u"\\n";
            ++i;
            continue;
        }
        if (unit == u'"' || unit == u'\\')
            escaped += u'\\';
        escaped += unit;
    }
    return escaped;
}

UStringsText::EReplaceResult UStringsText::ReplaceBundleName(std::u16string& text,
                                                             std::u16string_view name)
{
    std::size_t marker = text.find(kKeyMarker);
    if (marker == std::u16string::npos)
        return kNoKeyMarker;
    std::size_t valueStart = marker + kKeyMarker.size();
    // The search for the end starts after the marker, so a `";` earlier in the text is never
    // taken.
    std::size_t valueEnd = text.find(kValueEnd, valueStart);
    if (valueEnd == std::u16string::npos)
        return kNoValueEnd;
    // Only the text between the quotes changes. The marker and the closing `";` stay, and any
    // later CFBundleName entry is left as it was.
    text.replace(valueStart, valueEnd - valueStart, name);
    return kReplaced;
}

void UStringsText::AppendIconLabel(std::u16string& text, std::u16string_view label)
{
    // The leading line feed separates the new entry from the last line, even when the file does
    // not end with one.
    text += u'\n';
    text += kIconLabelKey;
    text += label;
    text += u"\";\n";
}
