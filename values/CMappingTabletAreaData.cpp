// The tablet-area choice: area kind and layout as one popup value.
#include "values/CMappingTabletAreaData.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace
{
// Indices of the two components, in the order Init passes them to SetComponents.
enum : std::size_t
{
    kKind = 0,
    kLayout = 1,
};
} // namespace

OSErr16 CMappingTabletAreaData::Init(CDriverData* kind, CDriverData* layout)
{
    // Both items must be 2 bytes, and their order here fixes kKind as 0 and kLayout as 1.
    return SetComponents({{kind, 2}, {layout, 2}}, 2, kErrMissingComponent);
}

OSErr16 CMappingTabletAreaData::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    std::uint16_t kind = 0;
    std::uint16_t layout = 0;
    ReadComponentOrZero(kKind, &kind, sizeof kind);
    ReadComponentOrZero(kLayout, &layout, sizeof layout);
    std::uint16_t choice = 0;
    // Layouts 1 and 2 read as choices 2 and 3, and layout 3 splits by kind. For example, layout 3
    // with kind 5 gives choice 1. Any other layout, such as 0 or 4, reads as choice 0.
    switch (layout)
    {
    case 1:
        choice = 2;
        break;
    case 2:
        choice = 3;
        break;
    case 3:
        choice = kind != 0 ? 1 : 0;
        break;
    default:
        break;
    }
    std::memcpy(out, &choice, sizeof choice);
    return kNoErr;
}

OSErr16 CMappingTabletAreaData::ChangeValue(const void* value)
{
    if (value == nullptr)
        return kErrMissingPointer;
    // Nothing is written when no components are set.
    if (ComponentCount() == 0)
        return kErrMissingComponent;
    std::uint16_t choice = 0;
    std::memcpy(&choice, value, sizeof choice);
    // For choices 2 and 3 the kind stays empty, so only the layout is written and the stored area
    // kind is kept. Choices 0 and 1 write layout 3.
    std::optional<std::uint16_t> kind;
    std::uint16_t layout = 3;
    switch (choice)
    {
    case 0:
        kind = 0;
        break;
    case 2:
        layout = 1;
        break;
    case 3:
        layout = 2;
        break;
    // For example, choice 7 writes kind 1 and layout 3, which reads back as choice 1.
    default: // 1, and any choice the popup does not have
        kind = 1;
        break;
    }
    OSErr16 kindResult = kNoErr;
    if (kind)
        kindResult = ChangeComponent(kKind, &*kind);
    const OSErr16 layoutResult = ChangeComponent(kLayout, &layout);
    // The layout is written even when the kind write failed, and a layout failure is reported
    // ahead of the kind's.
    return layoutResult != kNoErr ? layoutResult : kindResult;
}
