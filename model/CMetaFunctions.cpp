// A tablet's list of function sets, kept in step with the driver's pop-up menu entries.
#include "model/CMetaFunctions.h"

#include "link/DriverProtocol.h"
#include "model/CAppObject.h"
#include "model/CDriverObject.h"
#include "model/CFunctionsObject.h"
#include "values/CDriverData.h"

#include <cstring>
#include <new>

namespace
{
constexpr EParameterIdentifier kPaneOnlyParameter = 27;
/// The selector of the count segment that counts pop-up menus.
constexpr std::uint32_t kPopupCountKind = 9;
/// The tool type and the name reference under which the function entry shows in tool lists.
constexpr std::uint32_t kFunctionsToolType = 57;
constexpr char kFunctionsEntryName[] = "\\~57:0";
} // namespace

CMetaFunctions::CMetaFunctions() = default;

CMetaFunctions::~CMetaFunctions()
{
    DisposeDriverDataItems();
    DisposeSets();
}

void CMetaFunctions::DisposeSets()
{
    while (!mSets.empty())
        mSets.pop_back();
}

OSErr16 CMetaFunctions::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    EDataType type = kTypeNone;
    switch (item)
    {
    case kItemSelectedRow:
        type = kTypeShort;
        break;
    case kItemFunctionsEntryName:
        type = kTypeFlatString;
        break;
    case kItemFunctionsEntryType:
        type = kTypeLong;
        break;
    default:
        return kErrBadRequest;
    }
    if (const OSErr16 err = BuildDDObject(out, Key(), kPaneOnlyParameter, type, kBehaviourNoDriver);
        err != kNoErr)
        return err;
    // Pane-only values: set once, and made their own revert point.
    std::uint8_t value[256] = {};
    if (item == kItemFunctionsEntryName)
        std::memcpy(value, kFunctionsEntryName, sizeof kFunctionsEntryName);
    else if (item == kItemFunctionsEntryType)
        std::memcpy(value, &kFunctionsToolType, sizeof kFunctionsToolType);
    out->ChangeValue(value);
    out->SetRevert();
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

OSErr16 CMetaFunctions::UpdateFunctionsFromDriver()
{
    CDataKey countKey(Key());
    countKey.AddKey(kParamCount, kPopupCountKind, kAddrByID).AddKey(kParamPopup, 0);
    std::uint16_t count = 0;
    if (const OSErr16 err = countKey.Execute(kCmdGet, sizeof count, &count); err != kNoErr)
        return err;
    if (count == mSets.size())
        return kNoErr;
    // The sets are rebuilt whole: the driver's list may have changed anywhere.
    DisposeSets();
    for (std::uint16_t index = 0; index < count; ++index)
    {
        CDataKey idKey(Key());
        idKey.AddKey(kParamPopup, index).AddKey(kParamAppId, 0);
        std::uint32_t identifier = 0;
        if (const OSErr16 err = idKey.Execute(kCmdGet, sizeof identifier, &identifier);
            err != kNoErr)
            return err;
        if (const OSErr16 err = SetupFunctionUsingAppID(identifier, false); err != kNoErr)
            return err;
    }
    return kNoErr;
}

OSErr16 CMetaFunctions::SetupFunctionUsingAppID(std::uint32_t identifier, bool create)
{
    std::unique_ptr<CFunctionsObject> set(new (std::nothrow) CFunctionsObject);
    if (!set)
        return kErrNoMemory;
    if (const OSErr16 err = set->Init(Key()); err != kNoErr)
        return err;
    if (create)
    {
        if (const OSErr16 err = set->CreateSubordinatesUsingAppID(identifier); err != kNoErr)
            return err;
    }
    else
        set->SetAppID(identifier);
    mSets.push_back(std::move(set));
    return kNoErr;
}

std::uint32_t CMetaFunctions::GetNumberSubordinate(ESubordinateContainer container)
{
    if (container != kSubPrimary)
        return 0;
    UpdateFunctionsFromDriver();
    return static_cast<std::uint32_t>(mSets.size());
}

CDataGrouping* CMetaFunctions::GetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    if (container != kSubPrimary || index >= GetNumberSubordinate(container))
        return nullptr;
    return mSets[index].get();
}

OSErr16 CMetaFunctions::DeleteSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    if (container != kSubPrimary || index < 1)
        return kErrBadRequest;
    auto* set = static_cast<CFunctionsObject*>(GetSubordinate(index, container));
    if (set == nullptr)
        return kErrBadRequest;
    // A set deletes only the driver entries of children it has made; make them, so that the
    // set really leaves the driver and does not come back at the next count. A tablet without
    // controls has no controls entry to delete, and makes no controls child.
    set->GetSubordinate(CFunctionsObject::kPopupIndex, kSubPrimary);
    set->GetSubordinate(CFunctionsObject::kControlsIndex, kSubPrimary);
    if (const OSErr16 err = set->DeleteAllSubordinates(); err != kNoErr)
        return err;
    mSets.erase(mSets.begin() + index);
    return UpdateFunctionsFromDriver();
}

std::uint16_t CMetaFunctions::FindSubordinateByID(std::uint32_t identifier)
{
    // A set's item 47 is its application's identifier, the one the set records; the recorded
    // one also finds a set whose application the driver no longer lists.
    const std::uint32_t count = GetNumberSubordinate(kSubPrimary);
    for (std::uint32_t position = 0; position < count; ++position)
        if (mSets[position]->AppID() == identifier)
            return static_cast<std::uint16_t>(position);
    return 0;
}

OSErr16 CMetaFunctions::SetSelectedByID(std::uint32_t identifier)
{
    CDriverData* selected = nullptr;
    if (const OSErr16 err = GetDriverDataItem(kItemSelectedRow, selected); err != kNoErr)
        return err;
    const std::uint16_t position = FindSubordinateByID(identifier);
    return selected->ChangeValue(&position);
}

OSErr16 CMetaFunctions::CreateFunctionUsingAppLongName(const char* longName)
{
    CDriverObject* root = GetDriverObject();
    if (root == nullptr || longName == nullptr)
        return kErrNoSuchObject;
    CDataGrouping* application = root->GetApplicationByLongName(longName);
    if (application == nullptr)
        return kErrNoSuchObject;
    CDriverData* identifierItem = nullptr;
    if (const OSErr16 err = application->GetDriverDataItem(kItemAppIdentifier, identifierItem);
        err != kNoErr)
        return err;
    std::uint32_t identifier = 0;
    if (const OSErr16 err = identifierItem->GetValue(&identifier); err != kNoErr)
        return err;
    // Identifier 0 is the set for all applications, which every tablet has; an application
    // still without an identifier of its own cannot have a set.
    if (identifier == 0)
        return kErrBadRequest;
    if (FindSubordinateByID(identifier) != 0)
        return kNoErr;
    return SetupFunctionUsingAppID(identifier, true);
}

OSErr16 CMetaFunctions::Apply()
{
    for (auto& set : mSets)
        set->Apply();
    return kNoErr;
}

OSErr16 CMetaFunctions::Reset()
{
    OSErr16 firstFailure = kNoErr;
    for (auto& set : mSets)
        if (const OSErr16 err = set->Reset(); err != kNoErr && firstFailure == kNoErr)
            firstFailure = err;
    return firstFailure;
}
