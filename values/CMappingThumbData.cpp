// The mapping picture's three rectangles, chosen by the tablet-area choice.
#include "values/CMappingThumbData.h"

#include <cstdint>
#include <cstring>

namespace
{
// Indices of the five components, in the order Init passes them.
enum : std::size_t
{
    kScreen = 0,
    kTablet2 = 1,
    kTablet0 = 2,
    kTablet1 = 3,
    kTabletArea = 4,
};
} // namespace

OSErr16 CMappingThumbData::Init(CDriverData* screen, CDriverData* tablet2, CDriverData* tablet0,
                                CDriverData* tablet1, CDriverData* tabletArea)
{
    // Four 16-byte rectangle items followed by the 2-byte tablet-area choice.
    return SetComponents({{screen, kRectSize},
                          {tablet2, kRectSize},
                          {tablet0, kRectSize},
                          {tablet1, kRectSize},
                          {tabletArea, 2}},
                         5, kErrMissingComponent);
}

OSErr16 CMappingThumbData::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    // out must hold 48 bytes, with the rectangles at offsets 0, 16 and 32.
    auto* bytes = static_cast<std::uint8_t*>(out);
    ReadComponentOrZero(kScreen, bytes, kRectSize);
    std::uint16_t choice = 0;
    ReadComponentOrZero(kTabletArea, &choice, sizeof choice);
    // Choices 2 and 3, and any higher value, show both tablet sides. Choices 0 and 1 show one
    // side.
    if (choice > 1)
    {
        ReadComponentOrZero(kTablet1, bytes + kRectSize, kRectSize);
        ReadComponentOrZero(kTablet0, bytes + 2 * kRectSize, kRectSize);
    }
    else
    {
        ReadComponentOrZero(kTablet2, bytes + kRectSize, kRectSize);
        // The third rectangle is zeroed so the picture never gets stale bytes there.
        std::memset(bytes + 2 * kRectSize, 0, kRectSize);
    }
    return kNoErr;
}

// Edits are accepted with success but change no component.
OSErr16 CMappingThumbData::ChangeValue(const void*)
{
    return kNoErr;
}

// Like the other edit-cycle calls below, this succeeds without effect because the value keeps
// nothing of its own.
OSErr16 CMappingThumbData::Revert()
{
    return kNoErr;
}

OSErr16 CMappingThumbData::SetRevert()
{
    return kNoErr;
}

OSErr16 CMappingThumbData::Reset()
{
    return kNoErr;
}

OSErr16 CMappingThumbData::Apply()
{
    return kNoErr;
}

OSErr16 CMappingThumbData::ForceApply()
{
    return kNoErr;
}
