// The calibration page (view 1600).
#pragma once

#include "views/CSuperView.h"

#include <cstdint>
#include <memory>

class CCalibrateDialogView;

/// The page of a screen tablet's calibration, linked to the pen's first mapping: the list of
/// displays and the monitor chooser. Choosing the monitor opens the calibration dialog on that
/// monitor. The upper view tells it whether the driver calibrates the shown screen tablet itself.
class CCalibrateTabView : public CSuperView
{
public:
    explicit CCalibrateTabView(EViewID viewID);
    ~CCalibrateTabView() override;

    OSErr16 Init() override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 EventHandler(SEvent* event) override;

    void SetScreenTabletMode(bool on) { mIsScreenTabletMode = on ? 1 : 0; }
    bool IsScreenTabletMode() const { return mIsScreenTabletMode != 0; }
    CCalibrateDialogView* CalibrateDialog() const { return mpCalibrateDialog.get(); }

private:
    std::unique_ptr<CCalibrateDialogView> mpCalibrateDialog;
    CDataGrouping* mpMappingGrouping = nullptr;
    std::uint8_t mIsScreenTabletMode = 0;
};
