// Building a grouping's plain items from their table rows.
#include "model/SItemSpec.h"

#include "model/CDataGrouping.h"

OSErr16 SItemSpec::Build(const CDataKey& key, CDriverData*& out) const
{
    return CDataGrouping::BuildDDObject(out, key, parameter, type, behaviour, selector);
}
