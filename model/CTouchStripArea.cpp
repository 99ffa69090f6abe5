// The settings a touch-strip area serves besides its strips.
#include "model/CTouchStripArea.h"

#include "values/CDriverData.h"

OSErr16 CTouchStripArea::BuildAreaItem(EDriverDataItem item, CDriverData*& out)
{
    if (item == kItemTabletModel)
        return TControlArea::BuildAreaItem(item, out);
    return UControlItems::BuildControlsSetting(item, Key(), out);
}
