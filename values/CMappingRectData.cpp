// Mapping portions: a rectangle over a first point and an extent.
#include "values/CMappingRectData.h"

#include "values/CKolvoArea.h"

#include <cstring>

namespace
{
enum : std::size_t
{
    kPoint = 0,
    kExtent = 1,
};
} // namespace

OSErr16 CMappingRectData::Init(CDriverData* point, CDriverData* extent)
{
    return SetComponents({{point, sizeof(CKolvoPoint)}, {extent, sizeof(CKolvoPoint)}}, 2,
                         kErrMissingComponent);
}

OSErr16 CMappingRectData::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    CKolvoPoint point;
    CKolvoPoint extent;
    ReadComponentOrZero(kPoint, &point, sizeof point);
    ReadComponentOrZero(kExtent, &extent, sizeof extent);
    CKolvoArea area;
    area.SetArea(point, extent);
    const SMappingRect rect{point.y, point.x, area.GetPoint2Y(), area.GetPoint2X()};
    std::memcpy(out, &rect, sizeof rect);
    return kNoErr;
}

OSErr16 CMappingRectData::ChangeValue(const void* value)
{
    if (value == nullptr)
        return kErrMissingPointer;
    if (ComponentCount() == 0)
        return kErrMissingComponent;
    SMappingRect rect;
    std::memcpy(&rect, value, sizeof rect);
    // An inverted or empty rectangle has no inclusive extent, and a span beyond 32 bits would
    // wrap into a small or negative one: refuse both rather than write a different portion.
    if (rect.right < rect.left || rect.bottom < rect.top)
        return kErrBadRequest;
    CKolvoPoint point;
    CKolvoPoint extent;
    ReadComponentOrZero(kPoint, &point, sizeof point);
    ReadComponentOrZero(kExtent, &extent, sizeof extent);
    CKolvoArea area;
    if (!area.SetArea2(rect.left, rect.top, point.z, rect.right, rect.bottom, point.z))
        return kErrBadRequest;
    CKolvoPoint newExtent = area.Extent();
    newExtent.z = extent.z; // the depth is not the rectangle's to change
    const OSErr16 pointResult = ChangeComponent(kPoint, &area.Origin());
    const OSErr16 extentResult = ChangeComponent(kExtent, &newExtent);
    return extentResult != kNoErr ? extentResult : pointResult;
}
