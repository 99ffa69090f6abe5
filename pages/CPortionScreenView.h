// The portion-of-screen dialog (view 2400).
#pragma once

#include "views/CDialogSuperView.h"

#include <memory>

class CItemView;

/// The part of the screens a tool maps to, as a rectangle (item 137): four number boxes (2403
/// top, 2405 left, 2404 bottom, 2406 right), each typed side checked against the screen limits
/// (2409, written by the window when it opens) and the opposite side before it is stored; a
/// refused side shows a message (2407) and the box shows the stored side again. The OK button
/// (2410) is enabled as the check goes while the user types.
class CPortionScreenView : public CDialogSuperView
{
public:
    enum : EViewID
    {
        kViewRectangle = 2401,
        kViewNoValue = 2402,
        kViewTop = 2403,
        kViewBottom = 2404,
        kViewLeft = 2405,
        kViewRight = 2406,
        kViewMessage = 2407,
        kViewLimits = 2409,
        kViewOK = 2410,
    };

    explicit CPortionScreenView(EViewID viewID);
    ~CPortionScreenView() override;

    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Unlink() override;
    OSErr16 Init() override;

private:
    /// The number box events: 0 when the event is not for a box.
    OSErr16 HandleMappingTextBoxesEvent(SEvent* event);

    std::unique_ptr<CItemView> mpRectReader; ///< view 2403 on item 137, not registered
};
