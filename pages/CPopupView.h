// The pop-up menu page (view 1500).
#pragma once

#include "views/CSuperView.h"

/// The page of the tablet's pop-up menu, linked to the menu of the tablet's first function set. Its
/// list comes with the pop-up menu views.
class CPopupView : public CSuperView
{
public:
    explicit CPopupView(EViewID viewID) : CSuperView(viewID) {}
};
