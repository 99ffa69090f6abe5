// The mapping section: mode choice, Details buttons and the two details dialogs.
#include "pages/CMappingModeView.h"

#include "model/CDataGrouping.h"
#include "model/CTransducer.h"
#include "pages/CMouseModeDetailsView.h"
#include "pages/CPenModeDetailsView.h"
#include "values/CDriverData.h"
#include "views/CEventTranslator.h"
#include "views/CItemView.h"
#include "views/CUpperView.h"
#include "views/TViewFactory.h"

#include <new>

namespace
{
/// One section's three children: mode choice, pen-mode Details and mouse-mode Details.
struct SSectionIDs
{
    EViewID section;
    EViewID mode;
    EViewID penDetails;
    EViewID mouseDetails;
};
constexpr SSectionIDs kSections[] = {
    {CMappingModeView::kViewPenSection, 1206, 1212, 1213},
    {CMappingModeView::kViewPuckSection, 1309, 1315, 1316},
};

constexpr std::uint8_t kPenMode = 0;
constexpr std::uint8_t kMouseMode = 1;
/// The answer of PreLinkCheck's item-159 read when it succeeds: the section is hidden.
constexpr OSErr16 kSectionHandledByDriver = 514;

/// The section's mapping picture at a glance (item 153) and the tablet's size record it is
/// drawn to (item 132), for the window's picture of the mapping.
struct SSectionPicture
{
    EViewID section;
    EViewID picture;
    EViewID sizeRecord;
};
constexpr SSectionPicture kSectionPictures[] = {
    {CMappingModeView::kViewPenSection, 1214, 1215},
    {CMappingModeView::kViewPuckSection, 1317, 1318},
};

const SSectionIDs* SectionOf(EViewID view)
{
    for (const SSectionIDs& ids : kSections)
        if (ids.section == view)
            return &ids;
    return nullptr;
}

/// A Details button: an item view on the mode, disabled unless the mode is mode.
OSErr16 MakeDetailsButton(EViewID view, std::uint8_t mode, CSuperView* parent)
{
    std::unique_ptr<CItemView> button;
    if (const OSErr16 err =
            TViewFactory<CItemView>::CreateItemView(view, kItemMappingMode, button, kTypeNone);
        err != kNoErr)
        return err;
    if (const OSErr16 err = button->SetCompareValue(&mode, sizeof mode, kCompareExcludeEqual);
        err != kNoErr)
        return err;
    return parent->RegisterKolvoView(button.release());
}
} // namespace

CMappingModeView::CMappingModeView(EViewID viewID) : CSuperView(viewID) {}

CMappingModeView::~CMappingModeView()
{
    mpPenModeDialog.reset();
    mpMouseModeDialog.reset();
}

CDataGrouping* CMappingModeView::GetTransducerMapping(CDataGrouping* grouping, std::uint32_t n)
{
    auto* transducer = dynamic_cast<CTransducer*>(grouping);
    if (transducer == nullptr)
        return nullptr;
    return transducer->GetSubordinate(n, kSubMappings);
}

OSErr16 CMappingModeView::MakePageView(EViewID view, EDriverDataItem, CSuperView* page,
                                       std::uint32_t linkIndex)
{
    return TViewFactory<CMappingModeView>::CreateAndRegisterSuperView(view, page, linkIndex);
}

OSErr16 CMappingModeView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    const SSectionIDs* ids = SectionOf(mViewID);
    if (ids == nullptr)
        return kErrMalformed;
    OSErr16 err = kNoErr;
    if ((err = TViewFactory<CItemView>::CreateAndRegisterItemView(ids->mode, kItemMappingMode,
                                                                  this)) ||
        (err = MakeDetailsButton(ids->penDetails, kPenMode, this)) ||
        (err = MakeDetailsButton(ids->mouseDetails, kMouseMode, this)))
        return err;
    for (const SSectionPicture& picture : kSectionPictures)
        if (picture.section == mViewID &&
            ((err = TViewFactory<CItemView>::CreateAndRegisterItemView(
                  picture.picture, kItemMappingPicture, this)) ||
             (err = TViewFactory<CItemView>::CreateAndRegisterItemView(
                  picture.sizeRecord, kItemTabletSizeRecord, this, kLinkSelf, nullptr, 0,
                  kType48Bytes))))
            return err;
    if ((err = TViewFactory<CMouseModeDetailsView>::CreateSuperView(kViewMouseModeDialog, this,
                                                                    mpMouseModeDialog)) ||
        (err = TViewFactory<CPenModeDetailsView>::CreateSuperView(kViewPenModeDialog, this,
                                                                  mpPenModeDialog)))
        return err;
    return kNoErr;
}

OSErr16 CMappingModeView::PreLinkCheck(CDataGrouping* grouping, std::uint32_t index)
{
    CDataGrouping* mapping = GetTransducerMapping(ResolveLinkIndex(grouping, index), 0);
    if (mapping == nullptr)
    {
        SetVisibility(kVisibilityHidden);
        return kErrNotFound;
    }
    OSErr16 remembered = kNoErr;
    CDriverData* item = nullptr;
    if (const OSErr16 err = mapping->GetDriverDataItem(kItemMappingSectionShown, item);
        err == kErrNotFound)
    {
        SetVisibility(kVisibilityHidden);
        return kErrNotFound;
    }
    else if (err != kNoErr || item == nullptr)
        remembered = err != kNoErr ? err : kErrNotFound;
    else
    {
        std::uint16_t value = 0;
        if (item->ValueSize() == sizeof value && item->GetValue(&value) == kNoErr)
            remembered = kSectionHandledByDriver;
    }
    // Linked even when hidden; the control hears only the visibility it ends with.
    CDataGrouping* resolved = ResolveLinkIndex(grouping, index);
    SetVisibility(resolved != nullptr && remembered == kNoErr ? kVisibilityShown
                                                              : kVisibilityHidden);
    return resolved != nullptr ? kNoErr : kErrNotFound;
}

OSErr16 CMappingModeView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    mpLinkedMapping = GetTransducerMapping(ResolveLinkIndex(grouping, index), 0);
    return CSuperView::Link(mpLinkedMapping, kLinkSelf);
}

OSErr16 CMappingModeView::Unlink()
{
    mpLinkedMapping = nullptr;
    return CSuperView::Unlink();
}

OSErr16 CMappingModeView::EventHandler(SEvent* event)
{
    const OSErr16 result = CSuperView::EventHandler(event);
    if (event->eventID == kEventUpdate && event->viewID == kViewMouseModeDialog)
    {
        // The request to open the mouse-mode dialog. Without a mapping there is nothing to show:
        // answering with an apply closes the dialog again at once.
        if (mpLinkedMapping == nullptr)
        {
            CEventTranslator* translator = CEventTranslator::ExistingInstance();
            return translator != nullptr
                       ? translator->EventHandler(kEventApply, kViewMouseModeDialog, nullptr)
                       : kErrNoTarget;
        }
        // An open dialog is already linked (the window asks again when it is set up).
        CUpperView* upper = CUpperView::ExistingInstance();
        if (upper == nullptr || upper->TopEventTarget() != mpMouseModeDialog.get())
            mpMouseModeDialog->Link(mpLinkedMapping, kLinkSelf);
        return result;
    }
    if (event->eventID != kEventSetValue)
        return result;
    const SSectionIDs* ids = SectionOf(mViewID);
    if (ids != nullptr && mpLinkedMapping != nullptr)
    {
        if (event->viewID == ids->penDetails)
        {
            mpPenModeDialog->Link(mpLinkedMapping, kLinkSelf);
            return result;
        }
        if (event->viewID == ids->mouseDetails)
        {
            mpMouseModeDialog->Link(mpLinkedMapping, kLinkSelf);
            return result;
        }
    }
    // A change of mode: the Details buttons follow it at once.
    SEvent update{kEventUpdate, kViewAll, nullptr};
    CSuperView::EventHandler(&update);
    return result;
}
