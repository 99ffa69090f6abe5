// A string value that is either a flat character string or a meta string.
#pragma once

#include "model/CKolvoObject.h"
#include "values/MetaString.h"

#include <cstddef>
#include <cstdint>

/// Holds a NUL-terminated flat string of up to 259 characters or a meta string of up to 64 meta
/// characters with an all-zero terminator, in one 260-byte text, and edits the meta string
/// character by character. Positions run from 0 to 63; 65535 means the end where a position
/// may be past the end.
class CString : public CKolvoObject
{
public:
    static constexpr std::size_t kTextBytes = 260;
    static constexpr std::size_t kMaxFlatLength = kTextBytes - 1;
    static constexpr std::uint16_t kEndPosition = 65535;

    CString();

    /// Empties the string.
    OSErr16 Init();

    /// Replaces the text with a copy of text (at most 259 characters; none counts as empty).
    OSErr16 SetFlatString(const char* text);
    /// Copies the flat string and its NUL to out, which holds GetFlatLength() + 1 bytes.
    OSErr16 GetFlatString(char* out) const;
    std::uint16_t GetFlatLength() const;
    const char* FlatString() const { return reinterpret_cast<const char*>(mText); }

    /// Writes the character of each meta character in use, then a NUL; out holds
    /// MetaLength() + 1 bytes (at most 65).
    OSErr16 GetString(char* out) const;
    /// Copies the meta characters up to the first all-zero one into out, which holds 64 meta
    /// characters (256 bytes), followed by an all-zero one when there are fewer than 64.
    OSErr16 GetMetaString(SMetaChar* out) const;
    /// The number of leading meta characters that are not all zero, at most 64.
    static std::uint16_t GetMetaLength(const SMetaChar* meta);
    std::uint16_t MetaLength() const { return mMetaLength; }
    const SMetaChar* MetaString() const { return mText; }

    /// Writes one meta character at position (at most 63, else kErrBadRequest); the string then
    /// ends after it.
    OSErr16 SetMetaString(std::uint8_t character, std::uint8_t keyCode, std::uint16_t modifiers,
                          std::uint16_t position);
    /// The same with key code 0.
    OSErr16 SetMetaString(std::uint8_t character, std::uint16_t modifiers, std::uint16_t position);
    /// Writes the flat text as plain meta characters from position on, stopping at 64; the
    /// string ends after them. kErrBadRequest when not all of the text fits.
    OSErr16 SetMetaString(const char* text, std::uint16_t position);
    /// Copies the meta string meta (up to its first all-zero meta character) from position (at
    /// most 63, else kErrBadRequest) on, stopping at 64; the string ends after it.
    OSErr16 SetMetaString(const SMetaChar* meta, std::uint16_t position);

    /// Inserts meta at position (65535 or past the end appends). kErrBadRequest when the string
    /// already holds more than 62 meta characters.
    OSErr16 InsertMetaChar(const SMetaChar& meta, std::uint16_t position);
    /// Removes the meta character at position (65535 or past the end: the last one).
    OSErr16 RemoveMetaChar(std::uint16_t position);
    /// Copies the first meta character to out and removes it.
    OSErr16 RemoveFirstChar(SMetaChar& out);
    OSErr16 RemoveLastChar();
    /// The first or last meta character in use; none when the string is empty.
    SMetaChar* AccessFirstChar();
    SMetaChar* AccessLastChar();

    /// The string keeps no preferences of its own.
    OSErr16 ReadPreferences() override;
    OSErr16 SavePreferences() override;
    OSErr16 ReadPreferences(const char* name, bool flag);
    OSErr16 SavePreferences(const char* name);

private:
    static constexpr std::uint16_t kSlots = kTextBytes / sizeof(SMetaChar);
    /// Makes the string end after length meta characters.
    void EndAt(std::uint16_t length);

    SMetaChar mText[kSlots] = {};
    std::uint16_t mMetaLength = 0;
};
static_assert(sizeof(SMetaChar) * 65 == CString::kTextBytes);
