// The tablet-size calibration dialog of the diagnostics (views 4200 and 4203).
#pragma once

#include "views/CDialogSuperView.h"

/// Shows the tablet's calibration size (item 43). Opening it on a model that needs the size
/// written back first forces the size to the driver; models 200 to 219 show the size field.
class CCalibrateTabletSizeSuperView : public CDialogSuperView
{
public:
    using CDialogSuperView::CDialogSuperView;

    OSErr16 Init() override;
    OSErr16 Link(CDataGrouping* tablet, std::uint32_t index) override;
};
