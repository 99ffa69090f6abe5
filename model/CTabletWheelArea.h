// The wheels in one area of a tablet's controls.
#pragma once

#include "model/CWheelDataGrouping.h"
#include "model/TControlArea.h"

/// Holds the tablet wheels of one control area, each made on first request at the area's path
/// plus (11, index); it also serves the tablet model.
class CTabletWheelArea : public TControlArea<CWheelDataGrouping>
{
};
