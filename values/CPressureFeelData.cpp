// Pressure feel: one value in two items.
#include "values/CPressureFeelData.h"

#include <cstring>

OSErr16 CPressureFeelData::Init(CDriverData* first, CDriverData* second)
{
    // Both items must be 2 bytes.
    return SetComponents({{first, 2}, {second, 2}}, 2, kErrGeneric);
}

OSErr16 CPressureFeelData::ChangeValue(const void* value)
{
    if (value == nullptr)
        return kErrMissingPointer;
    // The same 2 bytes go to both items, second first. Both writes are attempted whatever the
    // other returns, and the second's failure is reported over the first's.
    const OSErr16 second = ChangeComponent(1, value);
    const OSErr16 first = ChangeComponent(0, value);
    return second != kNoErr ? second : first;
}

OSErr16 CPressureFeelData::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    if (const OSErr16 err = ReadComponent(0, &first); err != kNoErr)
        return err;
    if (const OSErr16 err = ReadComponent(1, &second); err != kNoErr)
        return err;
    // The sum is widened to 32 bits so two large 16-bit values cannot wrap. For example, 3 and 6
    // give 4.
    const auto mean = static_cast<std::uint16_t>((std::uint32_t{first} + second) / 2);
    std::memcpy(out, &mean, sizeof mean);
    return kNoErr;
}
