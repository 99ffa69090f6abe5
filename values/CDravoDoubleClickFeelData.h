// The double-click levels of the Dravo tool family.
#pragma once

#include "values/CDoubleClickFeelData.h"

/// The Dravo family's double-click levels: wider distances, always enabled.
class CDravoDoubleClickFeelData : public CDoubleClickFeelData
{
public:
    CDravoDoubleClickFeelData();
};
