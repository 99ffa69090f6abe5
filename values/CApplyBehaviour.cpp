// Apply items: changes are written when the user applies them.
#include "values/CApplyBehaviour.h"

#include "values/CDriverData.h"

OSErr16 CApplyBehaviour::ChangeValue(CDriverData&)
{
    return kNoErr;
}

OSErr16 CApplyBehaviour::Revert(CDriverData&)
{
    return kNoErr;
}

OSErr16 CApplyBehaviour::Reset(CDriverData&)
{
    return kNoErr;
}

OSErr16 CApplyBehaviour::Apply(CDriverData& item)
{
    // A failed write still records the value as sent (see WriteToDriver), so the applied value
    // becomes the one to revert to either way; the caller learns of the failure.
    const OSErr16 written = item.WriteToDriver(false);
    const OSErr16 reverted = item.SetRevert();
    return written != kNoErr ? written : reverted;
}

OSErr16 CApplyBehaviour::GetValue(CDriverData& item)
{
    return item.ReadFromDriver();
}

OSErr16 CApplyBehaviour::GetDefaultData(CDriverData& item)
{
    return item.ReadDefaultFromDriver();
}
