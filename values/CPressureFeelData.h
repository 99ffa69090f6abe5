// A pressure feel value kept equal in two driver items.
#pragma once

#include "values/CDerivedData.h"

/// One 2-byte feel value stored in two 2-byte items that are kept equal; it reads as their mean.
class CPressureFeelData : public CDerivedData
{
public:
    CPressureFeelData() : CDerivedData(kTypeShort) {}
    using CDerivedData::Init;

    /// kErrGeneric when either item is missing or not 2 bytes.
    virtual OSErr16 Init(CDriverData* first, CDriverData* second);

    /// Changes both items to the value, the second first; the first failure is returned.
    OSErr16 ChangeValue(const void* value) override;
    /// The mean of both items, the remainder dropped.
    OSErr16 GetValue(void* out) override;
};
