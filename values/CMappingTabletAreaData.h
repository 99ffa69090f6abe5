// The tablet-area choice of a mapping over its area kind and layout.
#pragma once

#include "values/CMappingDerivedData.h"

/// Presents the tablet area kind and the area layout (two 16-bit items) as one 16-bit choice:
/// 0 and 1 are the two area kinds in layout 3, 2 is layout 1 and 3 is layout 2.
class CMappingTabletAreaData : public CMappingDerivedData
{
public:
    CMappingTabletAreaData() : CMappingDerivedData(kTypeShort) {}
    using CMappingDerivedData::Init;

    /// kind and layout: the 16-bit items. kErrMissingComponent when either is missing or of another
    /// size.
    virtual OSErr16 Init(CDriverData* kind, CDriverData* layout);

    OSErr16 GetValue(void* out) override;
    /// Writes the area kind (when the choice sets one), then the layout: the layout's failure,
    /// else the kind's.
    OSErr16 ChangeValue(const void* value) override;
};
