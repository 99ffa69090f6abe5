// The tablet's technical name, by its model number.
#include "pages/CTabletTechNameItemView.h"

#include "link/CStringManager.h"
#include "values/CDriverData.h"

bool CTabletTechNameItemView::NameOfModel(std::uint16_t model, char* out)
{
    out[0] = '\0';
    CStringManager* strings = CStringManager::Instance();
    if (strings == nullptr)
        return false;
    // The model's own entry is tried first, then the generic model's, and model 90 itself is not
    // looked up twice.
    if (strings->GetStringCopyIfAny(kTable, model, out) == kNoErr)
        return true;
    if (model != kUnknownModel && strings->GetStringCopyIfAny(kTable, kUnknownModel, out) == kNoErr)
        return true;
    // Clears anything a failed lookup may have left in the buffer.
    out[0] = '\0';
    return false;
}

OSErr16 CTabletTechNameItemView::WriteText(char* out)
{
    if (mpDriverData->ValueSize() > sizeof(std::uint32_t))
        return kErrDoesNotFit;
    // The value starts at the generic model, so a read that writes nothing shows the generic name.
    std::uint32_t value = kUnknownModel;
    if (const OSErr16 err = HandleGetValue(&value); err != kNoErr)
        return err;
    // Only the low 16 bits are used: 0x10005 is model 5. The result is not checked, so no name
    // gives an empty text and still reports success.
    NameOfModel(static_cast<std::uint16_t>(value), out);
    return kNoErr;
}
