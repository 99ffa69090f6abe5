// The tablet controls page (view 1400).
#pragma once

#include "views/CSuperView.h"

/// The page of the tablet's own buttons and wheel, linked to the tablet's first function set:
/// the functions of buttons 0 and 1 of the controls area of position 2, with the text that says
/// what each does, and wheel 0 of that area.
class CTabletView : public CSuperView
{
public:
    explicit CTabletView(EViewID viewID) : CSuperView(viewID) {}

    OSErr16 Init() override;

    /// The grouping of the page's children: the function set itself for n -1 (kLinkSelf), else
    /// subordinate n (0 buttons, 2 wheels, 5 ring) of the controls area of position 2.
    static CDataGrouping* TabletLinkHelper(CDataGrouping* grouping, std::uint32_t n);
};
