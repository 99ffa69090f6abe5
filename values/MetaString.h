// Meta characters and meta strings: keystrokes and texts in one 4-byte-per-character format.
#pragma once

#include <cstddef>
#include <cstdint>

/// The modifier bits of a meta character.
enum EModifiersType : std::uint16_t
{
    kModNone = 0,
    kModControl = 2,
    kModShift = 4,
    kModOption = 8,
    kModCommand = 16,
};

/// One key press: modifier bits (native byte order), the keyboard's virtual key code and the
/// key's character. All four bytes zero end a meta string and are never a key press; plain text
/// travels with modifiers and key code 0 and the byte in the character field.
struct SMetaChar
{
    std::uint16_t modifiers = 0; ///< EModifiersType bits
    std::uint8_t keyCode = 0;    ///< 0 for plain text
    std::uint8_t character = 0;  ///< an 8-bit code, shown as a signed byte

    bool IsEmpty() const { return modifiers == 0 && keyCode == 0 && character == 0; }
    friend bool operator==(const SMetaChar&, const SMetaChar&) = default;
};
static_assert(sizeof(SMetaChar) == 4, "a meta character is 4 bytes");

/// Meta characters in the 256-byte buffer that windows, views and the driver exchange. A string
/// of fewer is followed by an all-zero meta character; one of exactly 64 has none.
constexpr std::size_t kMetaStringLength = 64;
constexpr std::size_t kMetaStringBytes = kMetaStringLength * sizeof(SMetaChar);
/// The most characters a text converted into a meta string keeps, leaving room for the
/// terminator.
constexpr std::size_t kMaxMetaTextLength = kMetaStringLength - 1;

/// A meta character for the given character, key code and modifier bits.
constexpr SMetaChar MakeMetaChar(std::uint8_t character, std::uint8_t keyCode = 0,
                                 std::uint16_t modifiers = kModNone)
{
    return SMetaChar{modifiers, keyCode, character};
}

/// The number of leading meta characters that are not all zero, looking at no more than limit.
std::size_t MetaStringLength(const SMetaChar* meta, std::size_t limit = kMetaStringLength);

/// Writes one meta character per byte of the NUL-terminated text (modifiers and key code 0), at
/// most 63, then an all-zero one; longer text is cut. out holds 64 meta characters. A missing
/// text counts as empty; a missing out writes nothing.
void CharStringIntoMetaString(const char* text, SMetaChar* out);

/// Writes the character of each meta character up to the first all-zero one, at most 63, then a
/// NUL. out holds 64 bytes. A missing meta string yields an empty text.
void MetaStringIntoCharString(const SMetaChar* meta, char* out);
