// Conversion of values between their wire form and the form the store keeps.
#include "driver/UValueBytes.h"

#include <algorithm>
#include <cstring>

namespace
{
// Flat strings keep at most 255 characters, leaving room for a NUL. Meta strings are runs of
// 4-byte units, at most 64 of them.
constexpr std::size_t kStringBuffer = 256;
constexpr std::size_t kMetaChars = 64;

bool IsIntegerSize(std::size_t size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}
} // namespace

// An integer parameter accepts any standard integer width on the wire, whatever its declared size.
// Every other format needs exactly its declared size.
bool UValueBytes::WireSizeFits(const SParamSpec& paramSpec, std::size_t size)
{
    if (paramSpec.IsInteger())
        return IsIntegerSize(size);
    return size == paramSpec.size;
}

// The value is written low byte first, and sizes past 8 are padded with zero bytes. For example,
// 0x1234 at size 2 gives 34 12, and -1 at size 2 gives FF FF.
std::string UValueBytes::Integer(std::int64_t value, std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size && i < 8; ++i)
        bytes[i] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// Sign extension happens only for signed reads shorter than 8 bytes. For example, FF FF reads as
// -1 when signed and as 65535 when unsigned.
std::int64_t UValueBytes::ToInteger(std::string_view bytes, bool isSigned)
{
    const std::size_t size = std::min<std::size_t>(bytes.size(), 8);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
    if (isSigned && size > 0 && size < 8 && (value >> (8 * size - 1)) & 1)
        value |= ~std::uint64_t{0} << (8 * size);
    return static_cast<std::int64_t>(value);
}

std::string UValueBytes::Int32s(std::initializer_list<std::int32_t> values)
{
    std::string bytes;
    for (std::int32_t value : values)
        bytes += Integer(value, 4);
    return bytes;
}

// Reads the i-th 4-byte signed field and returns 0 when the bytes are too short. For example,
// field 1 of Int32s({5, -1}) is -1.
std::int32_t UValueBytes::Int32At(std::string_view bytes, std::size_t i)
{
    if (bytes.size() < 4 * (i + 1))
        return 0;
    return static_cast<std::int32_t>(ToInteger(bytes.substr(4 * i, 4), true));
}

// Each character becomes one 4-byte unit of three NULs followed by the character, so "ab" gives 00
// 00 00 'a' 00 00 00 'b', and at most 63 characters are kept.
std::string UValueBytes::MetaFromText(std::string_view text)
{
    std::string meta;
    for (char c : text.substr(0, std::min(text.size(), kMetaChars - 1)))
    {
        meta.append(3, '\0');
        meta.push_back(c);
    }
    return meta;
}

// Units are counted until an all-zero unit, an incomplete trailing unit, or 64 units, and only
// those counted units are kept.
std::string UValueBytes::TrimMeta(std::string_view bytes)
{
    std::size_t used = 0;
    while (used < kMetaChars && 4 * used + 4 <= bytes.size() &&
           bytes.substr(4 * used, 4) != std::string_view("\0\0\0\0", 4))
        ++used;
    return std::string(bytes.substr(0, 4 * used));
}

bool UValueBytes::FromWire(const SParamSpec& paramSpec, std::span<const std::uint8_t> wire,
                           std::string& stored)
{
    if (!WireSizeFits(paramSpec, wire.size()))
        return false;
    const std::string_view bytes(reinterpret_cast<const char*>(wire.data()), wire.size());
    switch (paramSpec.format)
    {
    case EValueFormat::kUnsigned:
    case EValueFormat::kSigned:
    {
        const bool isSigned = paramSpec.format == EValueFormat::kSigned;
        // For example, an unsigned parameter of declared size 1 given the 2-byte wire value 300
        // stores 2C. That reads back as 44, not 300, so the call fails even though stored has
        // already been written.
        const std::int64_t value = ToInteger(bytes, isSigned);
        stored = Integer(value, paramSpec.size);
        // The number must survive the trip to the declared size.
        return ToInteger(stored, isSigned) == value;
    }
    case EValueFormat::kFlatString:
    {
        // When there is no NUL, find yields npos, so the first bound limits the length to 255 and
        // the second to the bytes actually present.
        const std::size_t length = std::min(bytes.find('\0'), kStringBuffer - 1);
        stored.assign(bytes.substr(0, std::min(length, bytes.size())));
        return true;
    }
    case EValueFormat::kMetaString:
        stored = TrimMeta(bytes);
        return true;
    // Any other format is kept byte for byte.
    default:
        stored.assign(bytes);
        return true;
    }
}

void UValueBytes::ToWire(const SParamSpec& paramSpec, std::string_view stored,
                         std::span<std::uint8_t> out)
{
    // Zeroing first pads shorter values. An integer is then re-encoded at the reply's own size,
    // sign-extended when the format is signed.
    std::fill(out.begin(), out.end(), 0);
    if (paramSpec.IsInteger())
    {
        const std::string value =
            Integer(ToInteger(stored, paramSpec.format == EValueFormat::kSigned), out.size());
        std::memcpy(out.data(), value.data(), out.size());
        return;
    }
    std::size_t length = std::min(stored.size(), out.size());
    // A flat string that exactly fills the reply loses its last character so that the reply still
    // ends in NUL.
    if (paramSpec.format == EValueFormat::kFlatString && length == out.size() && length > 0)
        --length; // keep the terminating NUL
    std::memcpy(out.data(), stored.data(), length);
}

// String formats default to empty text. Every other format gets its declared size of zero bytes,
// which reads as the number 0.
std::string UValueBytes::Zero(const SParamSpec& paramSpec)
{
    if (paramSpec.format == EValueFormat::kFlatString ||
        paramSpec.format == EValueFormat::kMetaString)
        return std::string();
    return std::string(paramSpec.size, '\0');
}
