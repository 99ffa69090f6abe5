// Values in the natural text form for their format, as tabletctl shows and reads them.
#pragma once

#include "driver/CParameterSchema.h"

#include <cstdint>
#include <string>
#include <vector>

/// Numbers in decimal (0x hex accepted), strings as text, keystrokes in keystroke notation,
/// versions as major.minor.bugfix, points and rectangles as comma-separated numbers, anything
/// else as hex bytes.
class UValueText
{
public:
    static std::string Format(EValueFormat format, const std::vector<std::uint8_t>& bytes);
    /// Parses text into size bytes; false with a reason in error.
    static bool Parse(EValueFormat format, std::size_t size, const std::string& text,
                      std::vector<std::uint8_t>& bytes, std::string& error);
    static std::string Hex(const std::vector<std::uint8_t>& bytes);
    /// The base of a number's digits for strtol and its kin: 16 after "0x", else 10, so that a
    /// leading zero is never read as octal.
    static int NumberBase(const std::string& digits);
    static bool ParseHex(const std::string& text, std::size_t size,
                         std::vector<std::uint8_t>& bytes, std::string& error);
};
