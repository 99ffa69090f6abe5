// The pen page (view 1200).
#pragma once

#include "views/CSuperView.h"

/// The page of a pen's settings, linked to the pen's record for all applications: the tip's and
/// eraser's feel, the side switches' functions, the double-click feel and the eraser switch.
class CStylusView : public CSuperView
{
public:
    explicit CStylusView(EViewID viewID) : CSuperView(viewID) {}

    OSErr16 EventHandler(SEvent* event) override;
    /// Links as any page; on a peripheral screen tablet the advanced button stays hidden.
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Init() override;
};
