// The values mapping sets and their sides answer by name.
#pragma once

#include "driver/SStoreRequest.h"

struct SParamSpec;

/// Handlers of a tablet's mappings: the rectangle a side maps ((242) of the screen side, (243)
/// of a tablet side), the checks of the values written to a mapping, and the deletion of a whole
/// mapping set by its path.
class CMappingRequests
{
public:
    /// A side's rectangle is its portion, worked out from its first point and extent; the screen
    /// side's is the chosen display's screen while a display is chosen (area kind 1 with a
    /// monitor of the displays).
    static OSErr16 Rectangle(const SStoreRequest& request);
    /// Refuses, with kErrBadRequest, a code written to a mapping that the driver does not know:
    /// a mode, area kind, layout or proportions code out of its range, a monitor beyond the
    /// displays. Other values and other objects pass (0).
    static OSErr16 CheckSet(const SStoreRequest& request, const SParamSpec& paramSpec);
    /// A delete along a path that ends at a mapping set removes the set; nothing else can be
    /// deleted that way.
    static OSErr16 DeleteSet(CSettingsStore& store, const SRequestTarget& target);
};
