// The tablet's on/off switch (view 1102).
#pragma once

#include "views/CSuperView.h"

/// Holds the switch 1103 over the tablet's item 16. It answers every event with 0 and stays
/// shown; a child that fails hides it for a moment (hide, then show), so that its control is
/// drawn again.
class COnOffView : public CSuperView
{
public:
    explicit COnOffView(EViewID viewID) : CSuperView(viewID) {}

    OSErr16 Init() override;
    OSErr16 EventHandler(SEvent* event) override;
};
