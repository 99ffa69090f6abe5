// A tablet's function set for one application: its children, items and driver entries.
#include "model/CFunctionsObject.h"

#include "link/DriverProtocol.h"
#include "model/CAppObject.h"
#include "model/CDisplayToggle.h"
#include "model/CDriverObject.h"
#include "model/CPopupRoot.h"
#include "model/CTabletControlsGrouping.h"
#include "model/CTabletMenu.h"
#include "model/SItemSpec.h"
#include "model/TOwnedChild.h"
#include "values/CDriverData.h"

namespace
{
// Unlike the other children, the display toggle is addressed with selector 0 rather than the set's
// application identifier.
constexpr EParameterIdentifier kDisplayToggleParameter = 12;

/// Items on the set's own path.
const SItemSpec kOwnItems[] = {
    {kItemTabletModel, 124, kTypeShort, kBehaviourLive},
    {kItemTabletParam254, 254, kTypeByte, kBehaviourLive},
    {kItemFunctionsParam258, 258, kTypeByte, kBehaviourLive},
};
/// Items under the set's path plus (3).
const SItemSpec kBatteryItems[] = {
    {kItemFunctionsParam52, 52, kTypeLong, kBehaviourLive},
    {kItemFunctionsParam256, 256, kTypeLong, kBehaviourLive},
};

// Assumes the application items are numbered contiguously from kItemAppIdentifier to
// kItemAppParam119.
bool IsApplicationItem(EDriverDataItem item)
{
    return item >= kItemAppIdentifier && item <= kItemAppParam119;
}

/// Makes a new entry of the list parameter in the driver and gives it identifier: the
/// driver's answer, index receiving the new entry's index.
OSErr16 CreateListEntry(const CDataKey& setKey, EParameterIdentifier listParameter,
                        EParameterIdentifier entryParameter, std::uint32_t identifier,
                        std::uint16_t& index)
{
    // The driver's answer to the create is the new entry's index, which the identifier write then
    // addresses.
    CDataKey createKey(setKey);
    createKey.AddKey(listParameter, 0);
    if (const OSErr16 err = createKey.Execute(kCmdCreate, sizeof index, &index); err != kNoErr)
        return err;
    CDataKey idKey(setKey);
    idKey.AddKey(entryParameter, index).AddKey(kParamAppId, 0);
    return idKey.Execute(kCmdSet, sizeof identifier, &identifier);
}

OSErr16 DeleteListEntry(const CDataKey& setKey, EParameterIdentifier listParameter,
                        std::uint32_t identifier)
{
    CDataKey deleteKey(setKey);
    // Addresses the entry by the application identifier it holds (kAddrByKind), not by index.
    deleteKey.AddKey(listParameter, identifier, kAddrByKind);
    return deleteKey.Execute(kCmdDelete, 0, nullptr);
}
} // namespace

CFunctionsObject::CFunctionsObject() = default;

CFunctionsObject::~CFunctionsObject()
{
    DisposeDriverDataItems();
}

OSErr16 CFunctionsObject::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    // Application items are not entered in this set's map; each request goes to the application
    // found by mAppID. No such application, or no root, gives kErrNoMemory.
    if (IsApplicationItem(item))
    {
        // The application owns these; a set only points at it.
        CDriverObject* root = GetDriverObject();
        CDataGrouping* application =
            root != nullptr ? root->GetApplicationByAppID(mAppID) : nullptr;
        if (application == nullptr)
            return kErrNoMemory;
        return application->GetDriverDataItem(item, out);
    }
    OSErr16 err = kNoErr;
    if (const SItemSpec* itemSpec = SItemSpec::Find(kOwnItems, item))
        err = itemSpec->Build(Key(), out);
    else if (const SItemSpec* batterySpec = SItemSpec::Find(kBatteryItems, item))
    {
        // Battery items sit one level below the set, under kParamBattery.
        CDataKey batteryKey(Key());
        batteryKey.AddKey(kParamBattery, 0);
        err = batterySpec->Build(batteryKey, out);
    }
    else
        return kErrBadRequest;
    if (err != kNoErr)
        return err;
    // Built items are entered into the map, which owns them, so later requests are answered from
    // it.
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

CDataGrouping* CFunctionsObject::GetSubordinate(std::uint32_t index,
                                                ESubordinateContainer container)
{
    if (container != kSubPrimary)
        return nullptr;
    // Each child is made on its first request and kept. The menu and the controls both hang under
    // kParamControls with this set's identifier.
    switch (index)
    {
    case kPopupIndex:
        if (!mpPopup)
            mpPopup = MakeChildGrouping<CPopupRoot>(Key(), kParamPopup, mAppID, kAddrByKind);
        return mpPopup.get();
    case kMenuIndex:
        if (!mpMenu)
            mpMenu = MakeChildGrouping<CTabletMenu>(Key(), kParamControls, mAppID, kAddrByKind);
        return mpMenu.get();
    case kDisplayToggleIndex:
        if (!mpDisplayToggle)
            mpDisplayToggle =
                MakeChildGrouping<CDisplayToggle>(Key(), kDisplayToggleParameter, 0, kAddrByKind);
        return mpDisplayToggle.get();
    case kControlsIndex:
        if (!mpControls)
            mpControls = MakeChildGrouping<CTabletControlsGrouping>(Key(), kParamControls, mAppID,
                                                                    kAddrByKind);
        return mpControls.get();
    default:
        return nullptr;
    }
}

OSErr16 CFunctionsObject::Apply()
{
    // Each step overwrites result, so the value returned is that of the last one run.
    OSErr16 result = ApplyDriverDataItem(kItemFunctionsParam258);
    if (mpControls)
        result = mpControls->Apply();
    if (mpMenu)
        result = mpMenu->Apply();
    if (mpPopup)
        result = mpPopup->Apply();
    if (mpDisplayToggle)
        result = mpDisplayToggle->Apply();
    return result;
}

OSErr16 CFunctionsObject::Reset()
{
    // Reset ignores every result and answers 0.
    ResetDriverDataItem(kItemFunctionsParam258);
    if (mpControls)
        mpControls->Reset();
    if (mpMenu)
        mpMenu->Reset();
    if (mpPopup)
        mpPopup->Reset();
    if (mpDisplayToggle)
        mpDisplayToggle->Reset();
    return kNoErr;
}

OSErr16 CFunctionsObject::CreateSubordinatesUsingAppID(std::uint32_t identifier)
{
    // mAppID is stored before anything is created, so it stays set even when creation fails.
    mAppID = identifier;
    std::uint16_t index = 0;
    // Each identifier is written only to the entry the driver just made: a failed creation
    // leaves index unanswered, and writing there would give another set this application.
    if (const OSErr16 err =
            CreateListEntry(Key(), kParamAddPopupMenu, kParamPopup, identifier, index);
        err != kNoErr)
        return err;
    if (const OSErr16 err =
            CreateListEntry(Key(), kParamAddControls, kParamControls, identifier, index);
        err != kNoErr)
    {
        // No half sets: without controls the pop-up entry goes again.
        DeleteListEntry(Key(), kParamAddPopupMenu, identifier);
        return err;
    }
    return kNoErr;
}

OSErr16 CFunctionsObject::DeleteAllSubordinates()
{
    // The menu and the controls share one controls entry, so one delete drops both; a failed
    // delete keeps every child held.
    if (mpControls || mpMenu)
    {
        if (const OSErr16 err = DeleteListEntry(Key(), kParamAddControls, mAppID); err != kNoErr)
            return err;
        mpControls.reset();
        mpMenu.reset();
    }
    if (mpPopup)
    {
        // The pop-up entry is deleted on its own; a failure here leaves the controls already gone.
        if (const OSErr16 err = DeleteListEntry(Key(), kParamAddPopupMenu, mAppID); err != kNoErr)
            return err;
        mpPopup.reset();
    }
    return kNoErr;
}
