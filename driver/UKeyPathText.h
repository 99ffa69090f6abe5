// The text form of key paths that tabletctl reads and writes.
#pragma once

#include "link/OBJECT_KEY.h"

#include <cstdint>
#include <initializer_list>
#include <string>

/// Key paths as text: segments separated by "/", each `PARAMETER[:SELECTOR][@MODE]`.
/// PARAMETER is a number or one of the names below; SELECTOR a number (decimal or 0x hex);
/// MODE `index` (the default), `kind`, `id` or `m5`. "/" alone is the driver root.
///
/// Names: tablet 2, battery 3, record 4, joystick 6, popup 7, entry 8, app 9, part 11,
/// mapping 12, options 14, system 16, apps 18, controls 23, area 24.
class UKeyPathText
{
public:
    /// Fills the 10 slots of keys; false with a reason in error.
    static bool Parse(const std::string& text, OBJECT_KEY* keys, std::string& error);
    static std::string Format(const OBJECT_KEY* keys);

    /// One segment of a key path.
    static OBJECT_KEY Key(std::uint16_t parameter, std::uint32_t selector = 0,
                          std::uint32_t mode = kAddrByIndex);
    /// Fills the 10 slots of keys with path and empty slots after it.
    static void Fill(std::initializer_list<OBJECT_KEY> path, OBJECT_KEY* keys);
    /// A whole decimal number of at most nine digits; false for anything else.
    static bool ParseIndex(const std::string& text, std::uint32_t& number);
};
