// The calibration page (view 1600).
#pragma once

#include "views/CSuperView.h"

#include <cstdint>

/// The page of a screen tablet's calibration, linked to the pen's first mapping. The upper view
/// tells it whether the driver calibrates the shown screen tablet itself. Its controls and the
/// calibration dialog come with the calibration views.
class CCalibrateTabView : public CSuperView
{
public:
    explicit CCalibrateTabView(EViewID viewID) : CSuperView(viewID) {}

    void SetScreenTabletMode(bool on) { mIsScreenTabletMode = on ? 1 : 0; }
    bool IsScreenTabletMode() const { return mIsScreenTabletMode != 0; }

private:
    std::uint8_t mIsScreenTabletMode = 0;
};
