// The wheel of a tablet (view 1411).
#pragma once

#include "pages/CWheelView.h"

/// The tablet page's wheel, linked to wheel 0 of the tablet's wheel area: function view 1412
/// and the setting 1413 that applies to function 0.
class CTabletWheelView : public CWheelView
{
public:
    explicit CTabletWheelView(EViewID viewID) : CWheelView(viewID, 1412, 1413) {}
};
