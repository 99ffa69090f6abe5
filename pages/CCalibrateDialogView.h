// The calibration dialog (view 4100).
#pragma once

#include "views/CSuperView.h"

#include <cstdint>
#include <memory>

class CItemView;

/// The view side of a calibration: the pen mapping's tablet area (origin, extent, kind), the
/// tablet's size and resolution, the monitor chosen, and the two raw pen readings the calibration
/// window reads at each tap. Linking it remembers every value, makes it the upper view's event
/// target and opens the calibration window; an apply (OK) or revert (Cancel) for 4100 closes it.
/// The readings are not registered, so that only explicit requests reach them.
class CCalibrateDialogView : public CSuperView
{
public:
    explicit CCalibrateDialogView(EViewID viewID);
    ~CCalibrateDialogView() override;

    OSErr16 Init() override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Unlink() override;
    OSErr16 EventHandler(SEvent* event) override;

    void SetScreenTabletMode(bool on) { mIsScreenTabletMode = on ? 1 : 0; }
    bool IsScreenTabletMode() const { return mIsScreenTabletMode != 0; }
    CItemView* ReadingX() const { return mpReadingX.get(); }
    CItemView* ReadingY() const { return mpReadingY.get(); }

private:
    std::unique_ptr<CItemView> mpReadingX;
    std::unique_ptr<CItemView> mpReadingY;
    std::uint8_t mIsScreenTabletMode = 0;
};
