// The kinds of setting value and the number of bytes each holds.
#pragma once

#include <cstdint>

/// The kind of a driver data item's value; it fixes the value's size in bytes.
enum EDataType : std::uint32_t
{
    kTypeNone = 0,  ///< no value
    kTypeByte = 1,  ///< a flag or byte
    kTypeShort = 2, ///< a 16-bit number
    kTypeLong = 3,  ///< a 32-bit number
    kTypeEightBytes = 4,
    kTypeMetaString = 5, ///< 64 meta characters of 4 bytes; compared over its used length
    kTypeEightBytesB = 6,
    kTypeEightBytesC = 7,
    kTypeTwelveBytes = 8,
    kTypeDefault = 9, ///< the type of a default-constructed item: no value
    kTypeFourBytes = 10,
    kTypeTwelveBytesB = 11,
    kTypeRect = 12, ///< a rectangle of four 32-bit numbers
    kType48Bytes = 13,
    kType52Bytes = 14,
    kTypeVersion = 15, ///< a FileVersion
    kTypeRectB = 16,   ///< a rectangle of four 32-bit numbers
    kType32Bytes = 17,
    kType48BytesB = 18,
    kType14Bytes = 19,
    kTypeFlatString = 20, ///< a NUL-terminated character string; compared over its length + NUL
};

/// Bytes of a value of the given type; 0 for a type above kTypeFlatString.
constexpr std::uint32_t DataTypeSize(EDataType type)
{
    constexpr std::uint32_t kSizes[] = {0,  1,  2,  4,  8, 256, 8,  8,  12, 0,  4,
                                        12, 16, 48, 52, 5, 16,  32, 48, 14, 256};
    return type < sizeof kSizes / sizeof kSizes[0] ? kSizes[type] : 0;
}

static_assert(DataTypeSize(kTypeMetaString) == 256 && DataTypeSize(kTypeFlatString) == 256);
static_assert(DataTypeSize(kTypeVersion) == 5 && DataTypeSize(EDataType{21}) == 0);
