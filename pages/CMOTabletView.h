// The tablet controls page of model 95 (view 1420).
#pragma once

#include "views/CSuperView.h"

/// The page of a model-95 tablet's five buttons and touch ring, linked to the tablet's first
/// function set: the functions of buttons 0 to 4 of the controls area of position 2, with the
/// text that says what each does, and the ring of that area.
class CMOTabletView : public CSuperView
{
public:
    explicit CMOTabletView(EViewID viewID) : CSuperView(viewID) {}

    OSErr16 Init() override;

    /// The grouping of the page's children, as the tablet page's (CTabletView).
    static CDataGrouping* TabletLinkHelper(CDataGrouping* grouping, std::uint32_t n);
};
