// The double-click levels of the Dravo tool family.
#include "values/CDravoDoubleClickFeelData.h"

namespace
{
constexpr SDoubleClickEntry kDravoTable[CDoubleClickFeelData::kLevelCount] = {
    {2, 135, 1}, {4, 300, 1}, {7, 500, 1}, {11, 625, 1}, {15, 750, 1}};
} // namespace

CDravoDoubleClickFeelData::CDravoDoubleClickFeelData() : CDoubleClickFeelData(kDravoTable) {}
