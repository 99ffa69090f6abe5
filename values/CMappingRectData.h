// A mapping portion as a rectangle over the driver's point and extent.
#pragma once

#include "values/CMappingDerivedData.h"

#include <cstdint>

/// A rectangle value of four signed 32-bit numbers, top, left, bottom, right, both corners
/// inclusive, as the portion dialogs and the drag handles edit it.
struct SMappingRect
{
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;

    friend bool operator==(const SMappingRect&, const SMappingRect&) = default;
};
static_assert(sizeof(SMappingRect) == 16, "a rectangle value is 16 bytes");

/// Presents a portion that the driver keeps as a first point and an extent (two 12-byte items)
/// as one rectangle. A rectangle whose right lies left of its left (or bottom above its top), or
/// whose width or height would not fit 32 bits, is refused with kErrBadRequest and nothing is
/// written.
class CMappingRectData : public CMappingDerivedData
{
public:
    CMappingRectData() : CMappingDerivedData(kTypeRectB) {}
    using CMappingDerivedData::Init;

    /// point and extent: the 12-byte portion items. kErrMissingComponent when either is missing or
    /// of another size.
    virtual OSErr16 Init(CDriverData* point, CDriverData* extent);

    /// top = point y, left = point x, bottom and right the far corner; always 0.
    OSErr16 GetValue(void* out) override;
    /// Writes the rectangle's top-left as the point (keeping its z) and its size as the extent
    /// (keeping the depth): the extent's failure, else the point's.
    OSErr16 ChangeValue(const void* value) override;
};
