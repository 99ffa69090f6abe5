// Items that the containers of a tablet's controls share.
#pragma once

#include "link/CDataKey.h"
#include "link/ResultCodes.h"
#include "model/EDriverDataItem.h"

class CDriverData;

/// Builds the items that several control containers serve alike: the tablet model, read on the
/// tablet's own path, and the settings kept under the mode-5 controls segment.
class UControlItems
{
public:
    /// Item 20 for a grouping whose path lies segmentsBelowTablet segments below the tablet's.
    static OSErr16 BuildTabletModel(const CDataKey& key, int segmentsBelowTablet,
                                    CDriverData*& out);
    /// Items 205 to 207 on key with its last segment replaced by (23, 0, mode 5); none is built
    /// (out stays none, 0 returned) for any other number.
    static OSErr16 BuildControlsSetting(EDriverDataItem item, const CDataKey& key,
                                        CDriverData*& out);
};
