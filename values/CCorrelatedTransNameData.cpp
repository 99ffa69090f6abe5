// A tool's display name over its driver name and its tool type.
#include "values/CCorrelatedTransNameData.h"

#include "link/CStringManager.h"

#include <cstdint>

namespace
{
enum : std::size_t
{
    kName = 0,
    kToolType = 1,
};
} // namespace

CCorrelatedTransNameData::CCorrelatedTransNameData() : CDerivedData(kTypeFlatString) {}

OSErr16 CCorrelatedTransNameData::Init(CDriverData* name, CDriverData* toolType)
{
    // Only the name is edited, applied and reset: it is the one acting component.
    return SetComponents({{name, DataTypeSize(kTypeFlatString)}, {toolType, 2}}, 1,
                         kErrMissingComponent);
}

OSErr16 CCorrelatedTransNameData::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    if (ComponentCount() == 0)
        return kErrMissingComponent;
    char* text = static_cast<char*>(out);
    // A name that cannot be read counts as no name, whatever the buffer held before.
    text[0] = '\0';
    const OSErr16 nameResult = ReadComponent(kName, text);
    if (text[0] != '\0')
        return nameResult;

    std::uint16_t toolType = kUnknownToolType;
    const OSErr16 typeResult = ReadComponent(kToolType, &toolType);
    if (CStringManager* strings = CStringManager::Instance())
        strings->GetStringCopy(kToolNameTable, toolType, text);
    return typeResult;
}

OSErr16 CCorrelatedTransNameData::ChangeValue(const void* value)
{
    if (value == nullptr)
        return kErrMissingPointer;
    return ChangeComponent(kName, value);
}

OSErr16 CCorrelatedTransNameData::CheckForUpdate(std::int8_t& changed, const void* viewer)
{
    changed = 0;
    if (ComponentCount() == 0)
        return kErrMissingComponent;
    OSErr16 firstFailure = kNoErr;
    for (const std::size_t index : {kName, kToolType})
    {
        std::int8_t componentChanged = 0;
        const OSErr16 result = Component(index)->CheckForUpdate(componentChanged, viewer);
        if (componentChanged != 0)
            changed = 1;
        if (result != kNoErr && firstFailure == kNoErr)
            firstFailure = result;
    }
    return firstFailure;
}
