// Pressure profile: one value split over two items.
#include "values/CPressureProfileData.h"

OSErr16 CPressureProfileData::Init(CDriverData* first, CDriverData* second)
{
    // A size of 0 lets the second item be any size. The value size is set only after success. For
    // example, a 10-byte second item gives a 12-byte value.
    const OSErr16 err = SetComponents({{first, kFirstSize}, {second, 0}}, 2, kErrGeneric);
    if (err == kNoErr)
        SetValueSize(kFirstSize + second->ValueSize());
    return err;
}

OSErr16 CPressureProfileData::ChangeValue(const void* value)
{
    if (value == nullptr)
        return kErrMissingPointer;
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    // Both writes are attempted, and the first item's failure is reported ahead of the second's.
    const OSErr16 first = ChangeComponent(0, bytes);
    const OSErr16 second = ChangeComponent(1, bytes + kFirstSize);
    return first != kNoErr ? first : second;
}

OSErr16 CPressureProfileData::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    auto* bytes = static_cast<std::uint8_t*>(out);
    // out must hold 2 + the second item's size bytes. Both reads are attempted, and the first
    // item's failure is reported ahead of the second's.
    const OSErr16 first = ReadComponent(0, bytes);
    const OSErr16 second = ReadComponent(1, bytes + kFirstSize);
    return first != kNoErr ? first : second;
}
