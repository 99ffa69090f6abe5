// Pane-only items: the driver is never asked.
#include "values/CNoDriverBehaviour.h"

#include "values/CDriverData.h"

// Writes succeed without reaching the driver.
OSErr16 CNoDriverBehaviour::ChangeValue(CDriverData&)
{
    return kNoErr;
}

OSErr16 CNoDriverBehaviour::Revert(CDriverData&)
{
    return kNoErr;
}

OSErr16 CNoDriverBehaviour::Reset(CDriverData&)
{
    return kNoErr;
}

OSErr16 CNoDriverBehaviour::Apply(CDriverData&)
{
    return kNoErr;
}

OSErr16 CNoDriverBehaviour::GetValue(CDriverData& item)
{
    // Both the value and its default come from the item's own current data, so they match.
    return item.GetCurrentData();
}

OSErr16 CNoDriverBehaviour::GetDefaultData(CDriverData& item)
{
    return item.GetCurrentData();
}
