// UTF-16 text of a strings file and the edits Labelsmith makes to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Decodes and encodes the external UTF-16 form of a strings file and edits its entries.
class UStringsText
{
public:
    /// Decodes bytes as UTF-16: a leading byte-order mark gives the byte order and is dropped;
    /// without one the text is big-endian. Fails on an odd byte count, on an unpaired
    /// surrogate and on a file that opens with the UTF-8 byte-order mark (UTF-8 text, whose
    /// bytes would otherwise pass for big-endian UTF-16).
    static bool DecodeExternal(const unsigned char* bytes, std::size_t count, std::u16string& text);

    /// Encodes text as a big-endian byte-order mark followed by the text, big-endian.
    static void EncodeExternal(std::u16string_view text, std::string& bytes);

    /// Decodes UTF-8 into text; fails on bytes that are not valid UTF-8.
    static bool DecodeUtf8(std::string_view utf8, std::u16string& text);

    /// Removes every backslash-n pair, left to right; a trailing backslash stays.
    static std::string RemoveBackslashN(std::string_view source);

    /// Escapes a name for the inside of a quoted strings-file value, so that the file still
    /// reads and the value reads as the name: a double quote becomes backslash-quote, and a
    /// backslash becomes two, except one that starts a backslash-n pair, which stays the line
    /// break it stands for.
    static std::u16string EscapeValue(std::u16string_view name);

    enum EReplaceResult
    {
        kReplaced,
        kNoKeyMarker, // no `CFBundleName = "` anywhere in the text
        kNoValueEnd,  // no `";` after the key marker
    };

    /// Replaces the value of the first `CFBundleName = "` in text (literal, case-sensitive,
    /// anywhere) up to the next `";` (backslashes not interpreted) with name.
    static EReplaceResult ReplaceBundleName(std::u16string& text, std::u16string_view name);

    /// Appends a line feed, `NSPrefPaneIconLabel = "label";` and a line feed.
    static void AppendIconLabel(std::u16string& text, std::u16string_view label);
};
