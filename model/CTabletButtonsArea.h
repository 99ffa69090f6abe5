// The buttons of one kind in one area of a tablet's controls.
#pragma once

#include "model/CButton.h"
#include "model/TControlArea.h"

/// Holds the tablet buttons of one kind in one control area, each made on first request at the
/// area's path plus (11, index); it also serves the tablet model.
class CTabletButtonsArea : public TControlArea<CButton>
{
};
