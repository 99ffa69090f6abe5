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
    /// A meta string's text marks plain text with this, where it would read as keys.
    static constexpr const char* kTextMark = "text:";
    /// The longest plain text a meta string carries (the pane reads no more).
    static constexpr std::size_t kMaxMetaText = 63;

    static std::string Format(EValueFormat format, const std::vector<std::uint8_t>& bytes);
    /// A meta string in the form that reads back as the same bytes: plain text when that is what
    /// it holds and it cannot be read as keys, else marked text, else keys.
    static std::string FormatMeta(const std::vector<std::uint8_t>& bytes);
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
