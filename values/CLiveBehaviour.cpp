// Live items: every change is written at once.
#include "values/CLiveBehaviour.h"

#include "values/CDriverData.h"

OSErr16 CLiveBehaviour::ChangeValue(CDriverData& item)
{
    // A plain write: it is skipped when the current value matches what the driver was last known
    // to hold, unless the item always writes.
    return item.WriteToDriver(false);
}

OSErr16 CLiveBehaviour::Revert(CDriverData& item)
{
    return item.WriteToDriver(false);
}

OSErr16 CLiveBehaviour::Reset(CDriverData& item)
{
    return item.WriteToDriver(false);
}

OSErr16 CLiveBehaviour::Apply(CDriverData&)
{
    // Each change was already written when it happened, so nothing is pending here.
    return kNoErr;
}

OSErr16 CLiveBehaviour::GetValue(CDriverData& item)
{
    return item.ReadFromDriver();
}

OSErr16 CLiveBehaviour::GetDefaultData(CDriverData& item)
{
    return item.ReadDefaultFromDriver();
}
