// Whether a pen has an eraser, over the driver's eraser code.
#pragma once

#include "values/CDerivedData.h"

/// Presents the driver's 16-bit eraser code as a 16-bit switch: code 0 is an eraser (1), any
/// other code none (0). Code 10 means the tool has no such setting, which every poll reports.
class CUDPenHasEraser : public CDerivedData
{
public:
    static constexpr std::uint16_t kCodeEraser = 0;
    static constexpr std::uint16_t kCodeNoEraser = 2;
    static constexpr std::uint16_t kCodeNotApplicable = 10;

    CUDPenHasEraser();
    using CDerivedData::Init;

    /// code: the 16-bit eraser code item. kErrMissingComponent when it is missing or of another
    /// size.
    virtual OSErr16 Init(CDriverData* code);

    /// 1 for code 0, else 0; a failed read is returned and out left alone.
    OSErr16 GetValue(void* out) override;
    /// Any non-zero switch writes code 0, zero writes code 2; the code item's result.
    OSErr16 ChangeValue(const void* value) override;
    /// changed follows the code's poll (whose failure is not reported); then the code is read:
    /// its failure, kErrGeneric for code 10, else 0.
    OSErr16 CheckForUpdate(std::int8_t& changed, const void* viewer) override;
};
