// The link check of the views of one tablet or tool control.
#pragma once

#include "link/ResultCodes.h"
#include "model/EDriverDataItem.h"

#include <cstdint>

class CDataGrouping;
class CKolvoView;

/// The check the wheel and ring views make before they link.
class UControlLinkCheck
{
public:
    /// Resolves index (none for kLinkSelf) below grouping; 0 when that control exists and its
    /// item function can be had and answers a check for update. Otherwise view hides itself and
    /// the failure is returned: 512 without a control.
    static OSErr16 Check(CKolvoView& view, CDataGrouping* grouping, std::uint32_t index,
                         EDriverDataItem function);
};
