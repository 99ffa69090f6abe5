// A pressure profile value stored across two driver items.
#pragma once

#include "values/CDerivedData.h"

/// A value made of the first item's value followed directly by the second's.
class CPressureProfileData : public CDerivedData
{
public:
    CPressureProfileData() : CDerivedData(kTypeNone) {}
    using CDerivedData::Init;

    /// first: a 2-byte item; second: any item. The value is 2 + the second's size bytes.
    /// kErrGeneric when either is missing or the first is not 2 bytes.
    virtual OSErr16 Init(CDriverData* first, CDriverData* second);

    /// The first 2 bytes go to the first item, the rest to the second; the first failure is
    /// returned.
    OSErr16 ChangeValue(const void* value) override;
    OSErr16 GetValue(void* out) override;

    static constexpr std::uint32_t kFirstSize = 2;
};
