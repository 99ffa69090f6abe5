// The has-eraser switch over the eraser code.
#include "values/CUDPenHasEraser.h"

#include <cstring>

CUDPenHasEraser::CUDPenHasEraser() : CDerivedData(kTypeShort) {}

OSErr16 CUDPenHasEraser::Init(CDriverData* code)
{
    // One 2-byte eraser code item.
    return SetComponents({{code, 2}}, 1, kErrMissingComponent);
}

OSErr16 CUDPenHasEraser::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    std::uint16_t code = 0;
    if (const OSErr16 err = ReadComponent(0, &code); err != kNoErr)
        return err;
    // Only code 0 reads as 1, so code 2 and code 10 both read as 0.
    const std::uint16_t hasEraser = code == kCodeEraser ? 1 : 0;
    std::memcpy(out, &hasEraser, sizeof hasEraser);
    return kNoErr;
}

OSErr16 CUDPenHasEraser::ChangeValue(const void* value)
{
    if (value == nullptr)
        return kErrMissingPointer;
    std::uint16_t on = 0;
    std::memcpy(&on, value, sizeof on);
    // For example, switch 5 writes code 0 and switch 0 writes code 2. This method never writes
    // code 10.
    const std::uint16_t code = on != 0 ? kCodeEraser : kCodeNoEraser;
    return ChangeComponent(0, &code);
}

OSErr16 CUDPenHasEraser::CheckForUpdate(std::int8_t& changed, const void* viewer)
{
    // changed is cleared first, so a missing component or a failed poll reports no change.
    changed = 0;
    CDriverData* code = Component(0);
    if (code == nullptr)
        return kErrMissingComponent;
    std::int8_t codeChanged = 0;
    // A failed poll is not returned, and changed stays 0.
    if (code->CheckForUpdate(codeChanged, viewer) == kNoErr)
        changed = codeChanged;
    std::uint16_t value = 0;
    if (const OSErr16 err = code->GetValue(&value); err != kNoErr)
        return err;
    // changed is already set when code 10 returns kErrGeneric, so the caller learns both.
    return value == kCodeNotApplicable ? OSErr16{kErrGeneric} : OSErr16{kNoErr};
}
