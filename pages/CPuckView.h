// The mouse page (view 1300).
#pragma once

#include "views/CSuperView.h"

/// The page of a mouse's settings, linked to the mouse's record for all applications: the
/// functions of its three buttons.
class CPuckView : public CSuperView
{
public:
    explicit CPuckView(EViewID viewID) : CSuperView(viewID) {}

    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 Init() override;
};
