// Which plain values each kind of settings object serves, with their sizes and formats.
#pragma once

#include "driver/ENodeKind.h"

#include <cstdint>

/// How the bytes of a value are read; tabletctl shows and parses values by it.
enum class EValueFormat : std::uint8_t
{
    kUnsigned,   ///< a little-endian unsigned number of 1, 2, 4 or 8 bytes
    kSigned,     ///< a little-endian signed number
    kFlatString, ///< a NUL-terminated character string in a 256-byte buffer
    kMetaString, ///< up to 64 four-byte meta characters, ended by an all-zero one
    kVersion,    ///< a FileVersion: major, minor, bug-fix, stage, build
    kInt32List,  ///< signed 32-bit numbers: points, extents, rectangles, sizes
    kInt16List,  ///< unsigned 16-bit numbers: pressure curves
    kBytes,      ///< raw bytes
};

/// Flags of a parameter.
enum EParamFlags : std::uint8_t
{
    kParamPlain = 0,
    kParamReadOnly = 1 << 0,    ///< the driver sets it; a write is not supported
    kParamNoDefault = 1 << 1,   ///< get-default answers 512
    kParamAnySelector = 1 << 2, ///< one value whatever the selector
    kParamPerSelector = 1 << 3, ///< one value per selector
    kParamBitSelector = 1 << 4, ///< selector 0 is the whole bit set, any other one bit of it
    kParamOptional = 1 << 5,    ///< served only by objects whose profile gives it a value
};

/// One plain value a kind of object serves.
struct SParamSpec
{
    std::uint16_t parameter = 0;
    EValueFormat format = EValueFormat::kUnsigned;
    std::uint16_t size = 0; ///< bytes on the wire
    std::uint8_t flags = kParamPlain;
    /// The values a client may write, for integers; maximum below minimum: any that fits.
    std::int64_t minimum = 0;
    std::int64_t maximum = -1;

    bool IsInteger() const
    {
        return format == EValueFormat::kUnsigned || format == EValueFormat::kSigned;
    }
    bool Has(EParamFlags flag) const { return (flags & flag) != 0; }
    bool HasRange() const { return maximum >= minimum; }
    /// Whether an integer value may be written.
    bool Allows(std::int64_t value) const
    {
        return !HasRange() || (value >= minimum && value <= maximum);
    }
};

/// The table of plain values per kind of object. Values that the driver works out (counts,
/// presence, readings, versions) are not listed here: the store answers them itself.
class CParameterSchema
{
public:
    /// The value that kind serves at parameter, or none.
    static const SParamSpec* Find(ENodeKind kind, std::uint16_t parameter);

    /// The stored selector of a request's selector under the parameter's selector rule.
    static std::uint32_t StoredSelector(const SParamSpec& paramSpec, std::uint32_t selector)
    {
        return paramSpec.Has(kParamPerSelector) ? selector : 0;
    }
};
