// The preferences document: what users changed in the settings tree, as JSON.
#pragma once

#include "driver/CSettingsStore.h"

#include <string>
#include <vector>

/// Writes the settings that users changed and the objects they made (applications,
/// per-application records, pop-up menus and their entries, controls sets, mapping sets) as
/// a JSON document, and applies such a document to a store freshly built from its profile.
class CPreferencesCodec
{
public:
    /// The document of the store's settings; false with a reason when it cannot be made (the
    /// save then fails; the driver goes on).
    static bool Encode(CSettingsStore& store, std::string& text, std::string& error);
    /// Applies a document. False (with a reason) when it is not a preferences document at
    /// all; values that do not fit the profile are skipped and named in warnings.
    static bool Decode(const std::string& text, CSettingsStore& store, std::string& error,
                       std::vector<std::string>& warnings);
    /// Applies the saved settings that wait for a tablet attached at run time (the store's
    /// parked part of its identity), then forgets them: the tablet holds them from now on.
    static void ApplyParked(CSettingsStore& store, std::size_t index,
                            std::vector<std::string>& warnings);
};
