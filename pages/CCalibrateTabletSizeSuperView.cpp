// The tablet-size calibration dialog.
#include "pages/CCalibrateTabletSizeSuperView.h"

#include "model/CDataGrouping.h"
#include "model/UItemAccess.h"
#include "values/CDriverData.h"
#include "views/CItemView.h"
#include "views/EUpdateEvent.h"
#include "views/TViewFactory.h"

namespace
{
constexpr EViewID kViewSize = 4202;
} // namespace

OSErr16 CCalibrateTabletSizeSuperView::Init()
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    // The size field is registered as a short; Link shows it only for models 200 to 219.
    return TViewFactory<CItemView>::CreateAndRegisterItemView(kViewSize, kItemCalibrationSize, this,
                                                              kLinkSelf, nullptr, 0, kTypeShort);
}

OSErr16 CCalibrateTabletSizeSuperView::Link(CDataGrouping* tablet, std::uint32_t index)
{
    // This base link serves only to look up the size and model items and is undone before they are
    // read; the reads go through UItemAccess on the grouping itself.
    if (const OSErr16 err = CSuperView::Link(tablet, index); err != kNoErr)
        return err;
    CDataGrouping* linked = mpLinkedGrouping;
    if (linked == nullptr)
        return kErrNoSuchObject;
    CDriverData* size = nullptr;
    CDriverData* modelItem = nullptr;
    linked->GetDriverDataItem(kItemCalibrationSize, size);
    const OSErr16 modelResult = linked->GetDriverDataItem(kItemTabletModel, modelItem);
    CSuperView::Unlink();
    // A missing model item ends the link, but a missing size item does not end it here.
    if (modelResult != kNoErr)
        return modelResult;

    std::uint16_t sizeValue = 0;
    std::uint16_t model = 0;
    if (const OSErr16 err = UItemAccess::Read(*linked, kItemCalibrationSize, sizeValue);
        err != kNoErr)
        return err;
    if (const OSErr16 err = UItemAccess::Read(*linked, kItemTabletModel, model); err != kNoErr)
        return err;

    // Example: model 205 shows the size field, 265 or 310 writes the size back, and 250 does
    // neither.
    if (model >= 200 && model <= 219)
        SendUpdateFor(kViewSize, kUpdateShow);
    if ((model >= 260 && model <= 269) || (model >= 300 && model <= 319))
    {
        // These models lose the size unless it is written back before the dialog opens.
        UItemAccess::Change(*linked, kItemCalibrationSize, sizeValue);
        // The size is forced out only when its item was found.
        if (size != nullptr)
            size->ForceApply();
    }
    // The dialog link's result is ignored, so Link reports kNoErr once both reads succeed.
    CDialogSuperView::Link(linked, kLinkSelf);
    return kNoErr;
}
