// The proportions switch: code 1 is on, any other code off.
#include "values/CMappingProportionOnOff.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr std::uint16_t kCodeOn = 1;
// Code 2 is only what an off switch writes; on reading, any code other than 1 shows as off.
constexpr std::uint16_t kCodeOff = 2;
} // namespace

OSErr16 CMappingProportionOnOff::Init(CDriverData* code)
{
    return SetComponents({{code, 2}}, 1, kErrMissingComponent);
}

OSErr16 CMappingProportionOnOff::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    std::uint16_t code = 0;
    // The read's result is dropped, so GetValue answers kNoErr even then; a component never read
    // successfully leaves code 0, which shows as off.
    ReadComponentOrZero(0, &code, sizeof code);
    const std::uint16_t on = code == kCodeOn ? 1 : 0;
    std::memcpy(out, &on, sizeof on);
    return kNoErr;
}

OSErr16 CMappingProportionOnOff::ChangeValue(const void* value)
{
    if (value == nullptr)
        return kErrMissingPointer;
    if (ComponentCount() == 0)
        return kErrMissingComponent;
    std::uint16_t on = 0;
    std::memcpy(&on, value, sizeof on);
    const std::uint16_t code = on != 0 ? kCodeOn : kCodeOff;
    return ChangeComponent(0, &code);
}
