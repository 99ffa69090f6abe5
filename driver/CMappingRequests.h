// The values mapping sets and their sides answer by name.
#pragma once

#include "driver/SStoreRequest.h"

/// Handlers of a tablet's mappings: the rectangle of a side's portion, worked out from its
/// first point and extent ((242) of the screen side, (243) of a tablet side), and the deletion
/// of a whole mapping set by its path.
class CMappingRequests
{
public:
    static OSErr16 Rectangle(const SStoreRequest& request);
    /// A delete along a path that ends at a mapping set removes the set; nothing else can be
    /// deleted that way.
    static OSErr16 DeleteSet(CSettingsStore& store, const SRequestTarget& target);
};
