// The tablet's version as text.
#include "pages/CTabletVersionView.h"

#include "link/FileVersion.h"
#include "values/CDriverData.h"

#include <cstdio>

void CTabletVersionView::FormatVersion(const std::uint8_t version[5], char* out, std::size_t size)
{
    // Only the first three bytes are used. For example, {3,2,0} gives "3.20".
    std::snprintf(out, size, "%d.%d%d", version[0], version[1], version[2]);
}

OSErr16 CTabletVersionView::WriteText(char* out)
{
    // The item's size must equal the version record's size exactly, not merely fit.
    if (mpDriverData->ValueSize() != sizeof(FileVersion))
        return kErrDoesNotFit;
    std::uint8_t version[sizeof(FileVersion)] = {};
    // The bytes are read straight from the driver data, not through HandleGetValue.
    if (const OSErr16 err = mpDriverData->GetValue(version); err != kNoErr)
        return err;
    FormatVersion(version, out, kTextSize);
    return kNoErr;
}
