// The mapping picture: the screen rectangle and the tablet rectangles in use.
#pragma once

#include "values/CMappingDerivedData.h"

/// A read-only 48-byte value of three rectangles for the mapping picture: the screen rectangle,
/// then, by the tablet-area choice, either the side-1 and side-0 tablet rectangles (choices 2
/// and 3) or the side-2 tablet rectangle and a zero rectangle. Edits, reverts, resets and
/// applies do nothing; polling watches all five components.
class CMappingThumbData : public CMappingDerivedData
{
public:
    static constexpr std::uint32_t kRectSize = 16;

    CMappingThumbData() : CMappingDerivedData(kType48BytesB) {}
    using CMappingDerivedData::Init;

    /// The three 16-byte rectangle items and the 2-byte tablet-area choice. kErrMissingComponent
    /// when one is missing or of another size.
    virtual OSErr16 Init(CDriverData* screen, CDriverData* tablet2, CDriverData* tablet0,
                         CDriverData* tablet1, CDriverData* tabletArea);

    OSErr16 GetValue(void* out) override;
    OSErr16 ChangeValue(const void* value) override;
    OSErr16 Revert() override;
    OSErr16 SetRevert() override;
    OSErr16 Reset() override;
    OSErr16 Apply() override;
    OSErr16 ForceApply() override;
};
