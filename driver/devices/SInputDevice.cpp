// What the kernel tells of one event device.
#include "driver/devices/SInputDevice.h"

bool SInputDevice::Has(unsigned type, unsigned code) const
{
    // The event type must be enabled as well as the code.
    if (type >= EV_CNT || !types.test(type))
        return false;
    switch (type)
    {
    case EV_SYN:
        // Any code counts once EV_SYN is enabled.
        return true;
    case EV_KEY:
        return HasKey(code);
    case EV_REL:
        return HasRelative(code);
    case EV_ABS:
        return HasAbsolute(code);
    case EV_MSC:
        return code < MSC_CNT && misc.test(code);
    default:
        return false;
    }
}

void SInputDevice::Enable(unsigned type, unsigned code)
{
    if (type >= EV_CNT)
        return;
    // The type is set before the code is checked, so Enable(EV_KEY, KEY_CNT) enables EV_KEY alone.
    // Types not listed below, such as EV_REP, set only their type bit.
    types.set(type);
    switch (type)
    {
    case EV_KEY:
        if (code < KEY_CNT)
            keys.set(code);
        break;
    case EV_REL:
        if (code < REL_CNT)
            relative.set(code);
        break;
    case EV_ABS:
        if (code < ABS_CNT)
            absolute.set(code);
        break;
    case EV_MSC:
        if (code < MSC_CNT)
            misc.set(code);
        break;
    default:
        break;
    }
}

void SInputDevice::EnableAxis(unsigned code, const SAxisRange& range)
{
    // An out-of-range code changes nothing, not even the type bit.
    if (code >= ABS_CNT)
        return;
    Enable(EV_ABS, code);
    axes[code] = range;
}
