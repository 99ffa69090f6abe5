// A copy of a pop-up menu's entries as the driver holds them, to put back later.
#pragma once

#include "link/CDataKey.h"

#include <cstdint>
#include <utility>
#include <vector>

/// The entries of a menu at every depth, read from the driver: each entry's kind, title,
/// keystroke, application and extra value, and a sub-menu's entries. Restore makes the menu hold
/// exactly these entries again, whatever it holds by then.
class UPopupMenuSnapshot
{
public:
    struct SEntry
    {
        /// The values the entry has, by parameter; a value the driver does not hold is absent.
        std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> values;
        std::vector<SEntry> entries;
    };

    /// The entries of the menu at menuKey; false when its count cannot be read.
    static bool Take(const CDataKey& menuKey, std::vector<SEntry>& entries);
    /// Deletes every entry of the menu at menuKey and makes entries anew; the first failure.
    static OSErr16 Restore(const CDataKey& menuKey, const std::vector<SEntry>& entries);
};
