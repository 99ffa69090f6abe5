// Whether the tool is in proximity, as text.
#include "pages/CProximityItemView.h"

#include "link/CStringManager.h"
#include "values/CDriverData.h"

OSErr16 CProximityItemView::WriteText(char* out)
{
    // A value wider than four bytes is refused, so HandleGetValue never writes past value.
    if (mpDriverData->ValueSize() > sizeof(std::uint32_t))
        return kErrDoesNotFit;
    std::uint32_t value = 0;
    if (const OSErr16 err = HandleGetValue(&value); err != kNoErr)
        return err;
    const unsigned short index = (value & 0xFF) != 0 ? kInProximity : kOutOfProximity;
    CStringManager* strings = CStringManager::Instance();
    // No string manager or no string leaves an empty text, still with kNoErr.
    if (strings == nullptr || strings->GetStringCopy(kTable, index, out) != kNoErr)
        out[0] = '\0';
    return kNoErr;
}
