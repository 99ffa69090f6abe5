// Conversion of values between their wire form and the form the store keeps.
#pragma once

#include "driver/CParameterSchema.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

/// Turns wire bytes into the stored form of a value and back. Numbers are stored at their
/// declared size and may travel as 1, 2, 4 or 8 bytes; strings are stored without padding and
/// travel in their full buffer; every other value travels at exactly its declared size.
class UValueBytes
{
public:
    /// Whether a request of size bytes fits the value.
    static bool WireSizeFits(const SParamSpec& paramSpec, std::size_t size);
    /// Normalises a written value; false if its size or content does not fit.
    static bool FromWire(const SParamSpec& paramSpec, std::span<const std::uint8_t> wire,
                         std::string& stored);
    /// Writes a stored value into out (whose size has passed WireSizeFits).
    static void ToWire(const SParamSpec& paramSpec, std::string_view stored,
                       std::span<std::uint8_t> out);
    /// The value that a value with nothing stored has: zero, or empty.
    static std::string Zero(const SParamSpec& paramSpec);

    /// A number of size bytes, little-endian.
    static std::string Integer(std::int64_t value, std::size_t size);
    /// The number held in bytes (1 to 8 of them), sign-extended when asked.
    static std::int64_t ToInteger(std::string_view bytes, bool isSigned = false);
    /// Signed 32-bit numbers one after the other.
    static std::string Int32s(std::initializer_list<std::int32_t> values);
    /// The i-th signed 32-bit number of bytes, 0 past the end.
    static std::int32_t Int32At(std::string_view bytes, std::size_t i);
    /// A flat text as the meta characters of plain text (modifiers and key code 0).
    static std::string MetaFromText(std::string_view text);
    /// Stored meta characters up to the first all-zero one, at most 64.
    static std::string TrimMeta(std::string_view bytes);
};
