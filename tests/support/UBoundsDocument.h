// A tabletctl settings document that fills the default profile's driver to its documented bounds.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>

/// Builds import documents for the built-in default profile (one tablet with a pen and a
/// mouse): every application holds a record for each tool, tablet controls and a pop-up menu of
/// its own; keystrokes of every length from 1 to 64 keys (key codes with characters, every
/// modifier, bits without names), texts of every length from 1 to 63 (texts that read as keys
/// among them), a menu as deep as a driver path reaches and entries of every kind the driver
/// takes.
class UBoundsDocument
{
public:
    /// The most applications a driver holds; the document at the bounds has that many.
    static constexpr std::size_t kApplications = 256;
    /// The most pop-up entries of one tablet.
    static constexpr std::size_t kEntries = 2048;

    /// A document with applications applications (at most kApplications).
    static nlohmann::ordered_json Make(std::size_t applications);
    /// A keystroke of keys keys, in the notation tabletctl reads; seed varies it.
    static std::string Keystroke(std::size_t keys, std::size_t seed);
    /// A text of length characters; every third reads as a keystroke.
    static std::string Text(std::size_t length, std::size_t seed);
};
