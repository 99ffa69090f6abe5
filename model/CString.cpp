// Flat and meta strings: setting, reading and editing them.
#include "model/CString.h"

#include <algorithm>
#include <cstring>
#include <iterator>

CString::CString()
{
    Init();
}

// Clearing slot 0 alone empties both views: the flat string then starts with a NUL and the meta
// length is 0. Later slots keep their bytes.
OSErr16 CString::Init()
{
    mText[0] = SMetaChar{};
    mMetaLength = 0;
    return kNoErr;
}

void CString::EndAt(std::uint16_t length)
{
    mMetaLength = length;
    mText[length] = SMetaChar{}; // length is at most 64: the 65th slot exists for this
}

// The text is zero-filled before the copy of at most 259 bytes, so byte 260 stays a NUL
// terminator. The flat and meta views share the same bytes, four to a meta character, so the meta
// length is recomputed from them.
OSErr16 CString::SetFlatString(const char* text)
{
    std::fill(std::begin(mText), std::end(mText), SMetaChar{});
    if (text != nullptr)
        std::memcpy(mText, text, ::strnlen(text, kMaxFlatLength));
    mMetaLength = GetMetaLength(mText);
    return kNoErr;
}

std::uint16_t CString::GetFlatLength() const
{
    return static_cast<std::uint16_t>(::strnlen(FlatString(), kMaxFlatLength));
}

// out must hold GetFlatLength() + 1 bytes; a flat string of 259 characters needs 260.
OSErr16 CString::GetFlatString(char* out) const
{
    if (out == nullptr)
        return kErrMissingPointer;
    const std::uint16_t length = GetFlatLength();
    std::memcpy(out, FlatString(), length);
    out[length] = '\0';
    return kNoErr;
}

OSErr16 CString::GetString(char* out) const
{
    if (out == nullptr)
        return kErrMissingPointer;
    for (std::uint16_t i = 0; i < mMetaLength; ++i)
        out[i] = static_cast<char>(mText[i].character);
    out[mMetaLength] = '\0';
    return kNoErr;
}

// With 64 meta characters no terminator is written, so out holds exactly 64.
OSErr16 CString::GetMetaString(SMetaChar* out) const
{
    if (out == nullptr)
        return kErrMissingPointer;
    const std::uint16_t length = GetMetaLength(mText);
    std::copy(mText, mText + length, out);
    if (length < kMetaStringLength)
        out[length] = SMetaChar{};
    return kNoErr;
}

std::uint16_t CString::GetMetaLength(const SMetaChar* meta)
{
    return static_cast<std::uint16_t>(MetaStringLength(meta, kMetaStringLength));
}

OSErr16 CString::SetMetaString(std::uint8_t character, std::uint8_t keyCode,
                               std::uint16_t modifiers, std::uint16_t position)
{
    if (position >= kMetaStringLength)
        return kErrBadRequest;
    mText[position] = MakeMetaChar(character, keyCode, modifiers);
    EndAt(position + 1);
    return kNoErr;
}

OSErr16 CString::SetMetaString(std::uint8_t character, std::uint16_t modifiers,
                               std::uint16_t position)
{
    return SetMetaString(character, 0, modifiers, position);
}

// For example, position 60 with "abcdef" writes "abcd", ends the string at 64 and returns
// kErrBadRequest because 60 + 6 > 64. The truncated text stays written.
OSErr16 CString::SetMetaString(const char* text, std::uint16_t position)
{
    if (text == nullptr)
        return kErrMissingPointer;
    if (position > kMetaStringLength)
        return kErrBadRequest; // the string could not end there
    const std::size_t length = std::strlen(text);
    std::uint16_t end = position;
    for (std::size_t i = 0; i < length && end < kMetaStringLength; ++i, ++end)
        mText[end] = MakeMetaChar(static_cast<std::uint8_t>(text[i]));
    EndAt(end);
    return position + length > kMetaStringLength ? kErrBadRequest : kNoErr;
}

OSErr16 CString::SetMetaString(const SMetaChar* meta, std::uint16_t position)
{
    if (meta == nullptr)
        return kErrMissingPointer;
    if (position >= kMetaStringLength)
        return kErrBadRequest;
    // Read the source first: it may be this string's own text.
    SMetaChar source[kMetaStringLength];
    // The copy is capped at the slots left: position 60 copies at most 4.
    const std::size_t count = MetaStringLength(meta, kMetaStringLength - position);
    std::copy(meta, meta + count, source);
    std::copy(source, source + count, mText + position);
    EndAt(static_cast<std::uint16_t>(position + count));
    return kNoErr;
}

// For example, inserting at 1 into a string of length 3 moves slots 1 and 2 to 2 and 3, writes
// slot 1 and ends the string at 4. The guard keeps the result at 63 or fewer.
OSErr16 CString::InsertMetaChar(const SMetaChar& meta, std::uint16_t position)
{
    if (mMetaLength > kMetaStringLength - 2)
        return kErrBadRequest;
    if (position > mMetaLength)
        position = mMetaLength;      // 65535 or past the end: append
    const SMetaChar inserted = meta; // meta may live in this string
    std::copy_backward(mText + position, mText + mMetaLength, mText + mMetaLength + 1);
    mText[position] = inserted;
    EndAt(mMetaLength + 1);
    return kNoErr;
}

OSErr16 CString::RemoveMetaChar(std::uint16_t position)
{
    if (mMetaLength == 0)
        return kNoErr;
    if (position >= mMetaLength)
        position = mMetaLength - 1; // 65535 or past the end: the last one
    // Later characters shift one slot left, and EndAt then zeroes the old last slot.
    std::copy(mText + position + 1, mText + mMetaLength, mText + position);
    EndAt(mMetaLength - 1);
    return kNoErr;
}

// On an empty string out receives the all-zero terminator and nothing is removed.
OSErr16 CString::RemoveFirstChar(SMetaChar& out)
{
    out = mText[0];
    if (mMetaLength != 0)
        RemoveMetaChar(0);
    return kNoErr;
}

OSErr16 CString::RemoveLastChar()
{
    if (mMetaLength != 0)
        EndAt(mMetaLength - 1);
    return kNoErr;
}

SMetaChar* CString::AccessFirstChar()
{
    return mMetaLength != 0 ? &mText[0] : nullptr;
}

SMetaChar* CString::AccessLastChar()
{
    return mMetaLength != 0 ? &mText[mMetaLength - 1] : nullptr;
}

// These overloads report kErrNotSupported, while the named overloads below accept their arguments
// and return kNoErr without reading or writing anything.
OSErr16 CString::ReadPreferences()
{
    return kErrNotSupported;
}

OSErr16 CString::SavePreferences()
{
    return kErrNotSupported;
}

OSErr16 CString::ReadPreferences(const char*, bool)
{
    return kNoErr;
}

OSErr16 CString::SavePreferences(const char*)
{
    return kNoErr;
}
