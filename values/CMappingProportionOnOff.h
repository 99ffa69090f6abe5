// The proportions switch of a mapping over its proportions code.
#pragma once

#include "values/CMappingDerivedData.h"

/// Presents the driver's proportions code (1 on, 2 off) as a 16-bit check box value, 0 or 1.
class CMappingProportionOnOff : public CMappingDerivedData
{
public:
    CMappingProportionOnOff() : CMappingDerivedData(kTypeShort) {}
    using CMappingDerivedData::Init;

    /// code: the 16-bit proportions item. kErrMissingComponent when it is missing or of another
    /// size.
    virtual OSErr16 Init(CDriverData* code);

    /// 1 when the code is 1, else 0; always 0.
    OSErr16 GetValue(void* out) override;
    /// Any non-zero switch writes code 1, zero writes code 2.
    OSErr16 ChangeValue(const void* value) override;
};
