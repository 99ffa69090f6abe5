// The wheel of a mouse (view 1319).
#pragma once

#include "pages/CWheelView.h"

/// The mouse page's wheel, linked to the tool's subordinate 32: function view 1305 and the
/// setting 1306 that applies to function 0.
class CFingerWheelView : public CWheelView
{
public:
    explicit CFingerWheelView(EViewID viewID) : CWheelView(viewID, 1305, 1306) {}
};
