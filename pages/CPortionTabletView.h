// The portion-of-tablet dialog (view 2450).
#pragma once

#include "views/CDialogSuperView.h"

#include <memory>

class CItemView;

/// The part of the tablet a tool maps from, as a rectangle (item 146): four number boxes (2453
/// top, 2455 left, 2454 bottom, 2456 right), each typed side checked against the tablet's size
/// (2360), the opposite side and the smallest size (2361) before it is stored; a refused side
/// shows a message (2457) and the box shows the stored side again. Keeps the pen's last position
/// (3052, 3054) fresh for the window.
class CPortionTabletView : public CDialogSuperView
{
public:
    enum : EViewID
    {
        kViewRectangle = 2451,
        kViewNoValue = 2452,
        kViewTop = 2453,
        kViewBottom = 2454,
        kViewLeft = 2455,
        kViewRight = 2456,
        kViewMessage = 2457,
        kViewOrientation = 2459,
        kViewOK = 2460,
        kViewTabletSize = 2360,
        kViewSmallestSize = 2361,
        kViewPenX = 3052,
        kViewPenY = 3054,
    };

    explicit CPortionTabletView(EViewID viewID);
    ~CPortionTabletView() override;

    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Unlink() override;
    OSErr16 Init() override;

private:
    OSErr16 HandleMappingTextBoxesEvent(SEvent* event);

    std::unique_ptr<CItemView> mpPenX;       ///< view 3052 on item 173, not registered
    std::unique_ptr<CItemView> mpPenY;       ///< view 3054 on item 174, not registered
    std::unique_ptr<CItemView> mpRectReader; ///< view 2453 on item 146, not registered
};
