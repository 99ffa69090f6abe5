// Physical tools: their records, kept in step with the driver, and per-application records.
#include "model/CMetaTransducer.h"

#include "link/DriverProtocol.h"
#include "model/CAppObject.h"
#include "model/CDriverObject.h"
#include "model/CPuck.h"
#include "model/CStylus.h"
#include "model/SItemSpec.h"
#include "model/UItemAccess.h"
#include "values/CCorrelatedTransNameData.h"
#include "values/CDriverData.h"

#include <new>

namespace
{
// GetDriverDataItem builds these four items once each, at the tool's own path, through
// SItemSpec::Build; each entry gives the item, the parameter it is read under, its data type and
// its behaviour.
const SItemSpec kMetaItems[] = {
    {kItemToolName, 188, kTypeFlatString, kBehaviourLive},
    {kItemToolType, 115, kTypeShort, kBehaviourLive},
    {kItemToolSerialID, 38, kTypeLong, kBehaviourLive},
    {kItemToolNumber, 37, kTypeShort, kBehaviourLive},
};

// The parameter of the items the pane keeps to itself, built with kBehaviourNoDriver, such as the
// selected row.
constexpr EParameterIdentifier kPaneOnlyParameter = 27;

/// What the driver is sent to make a record of a tool for an application, and answers in the
/// same bytes (the first 16 bits then the new record's index).
#pragma pack(push, 1)
struct SRecordCreation
{
    // Sent as the tool type; after the create command the driver has written the new record's
    // index into these same two bytes, and CreateTransducerUsingAppLongName reads it from here.
    std::uint16_t toolType;
    std::uint16_t toolNumber;
    std::uint32_t serial;
    std::uint32_t application;
};
#pragma pack(pop)
// The driver reads the bytes as they lie, 2 + 2 + 4 + 4 with no padding, and the packing above
// keeps them that way.
static_assert(sizeof(SRecordCreation) == 12);
} // namespace

CMetaTransducer::CMetaTransducer() = default;

CMetaTransducer::~CMetaTransducer()
{
    DisposeDriverDataItems();
    while (!mRecords.empty())
        mRecords.pop_back();
}

CDataKey CMetaTransducer::TabletKey() const
{
    CDataKey key(Key());
    key.RemoveKey();
    return key;
}

CTransducer* CMetaTransducer::Record(std::size_t position) const
{
    return position < mRecords.size() ? mRecords[position].get() : nullptr;
}

OSErr16 CMetaTransducer::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    // Each item is made once and kept in the map, so later calls hand back the same object.
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    CDriverData* made = nullptr;
    if (item == kItemSelectedRow)
    {
        if (const OSErr16 err =
                BuildDDObject(made, Key(), kPaneOnlyParameter, kTypeShort, kBehaviourNoDriver);
            err != kNoErr)
            return err;
        // The selection starts on position 0, the record for all applications.
        const std::uint16_t first = 0;
        made->ChangeValue(&first);
    }
    else if (item == kItemToolDisplayName)
    {
        // The display name is derived from the name and type items, which are fetched (and kept)
        // first; if either fails, nothing is kept for the display name.
        CDriverData* name = nullptr;
        CDriverData* toolType = nullptr;
        if (const OSErr16 err = GetDriverDataItem(kItemToolName, name); err != kNoErr)
            return err;
        if (const OSErr16 err = GetDriverDataItem(kItemToolType, toolType); err != kNoErr)
            return err;
        std::unique_ptr<CCorrelatedTransNameData> derived(new (std::nothrow)
                                                              CCorrelatedTransNameData);
        if (!derived)
            return kErrNoMemory;
        if (const OSErr16 err = derived->Init(name, toolType); err != kNoErr)
            return err;
        // Until here the unique_ptr frees the object on each early return; the map takes ownership
        // below.
        made = derived.release();
    }
    else if (const SItemSpec* itemSpec = SItemSpec::Find(kMetaItems, item))
    {
        if (const OSErr16 err = itemSpec->Build(Key(), made); err != kNoErr)
            return err;
    }
    else
        return kErrBadRequest;
    out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
    return kNoErr;
}

void CMetaTransducer::UpdateRecordsFromDriver()
{
    // The loop ends only after a full pass finds no record gone, because each drop restarts it at
    // 0. Example: with records A, B, C and B gone, B is erased and counted, A writes its mappings,
    // and A and then C are read again.
    for (std::size_t position = 0; position < mRecords.size();)
    {
        // A record whose presence cannot be read is taken to be there.
        std::uint8_t present = 1;
        if (UItemAccess::ReadFresh(*mRecords[position], kItemToolPresent, present) != kNoErr ||
            present != 0)
        {
            ++position;
            continue;
        }
        // The record leaves the list before its mappings are deleted and it is destroyed, so the
        // record that writes its mappings next is never the one dropped.
        std::unique_ptr<CTransducer> gone = std::move(mRecords[position]);
        mRecords.erase(mRecords.begin() + static_cast<std::ptrdiff_t>(position));
        ++mRemovedCount;
        gone->DeleteMappingsFromDriver();
        gone.reset();
        if (!mRecords.empty())
            mRecords.front()->SendMappingData();
        position = 0;
    }
}

std::uint32_t CMetaTransducer::GetNumberSubordinate(ESubordinateContainer container)
{
    if (container != kSubPrimary)
        return 0;
    // Every count of the primary list re-reads each record's presence from the driver.
    UpdateRecordsFromDriver();
    return static_cast<std::uint32_t>(mRecords.size());
}

CDataGrouping* CMetaTransducer::GetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    // The count comes first and may drop records, so an index that was valid before this call can
    // give nullptr.
    if (container != kSubPrimary || index >= GetNumberSubordinate(container))
        return nullptr;
    return mRecords[index].get();
}

OSErr16 CMetaTransducer::AddTransducerToContainer(std::uint16_t recordIndex)
{
    CDataKey recordKey = TabletKey();
    recordKey.AddKey(kParamRecord, recordIndex, kAddrByIndex);
    CDataKey typeKey(recordKey);
    typeKey.AddKey(kParamToolType, 0);
    std::uint16_t toolType = 0;
    if (const OSErr16 err = typeKey.Execute(kCmdGet, sizeof toolType, &toolType); err != kNoErr)
        return err;
    return AddTransducerToContainer(recordIndex, toolType);
}

OSErr16 CMetaTransducer::AddTransducerToContainer(std::uint16_t recordIndex, std::uint16_t toolType)
{
    CDataKey recordKey = TabletKey();
    recordKey.AddKey(kParamRecord, recordIndex, kAddrByIndex);
    std::unique_ptr<CTransducer> record;
    // Pen types are tested first; a type that is neither leaves record empty and so gives
    // kErrNoMemory, like a failed allocation.
    if (CTransducer::IsPenToolType(toolType))
        record.reset(new (std::nothrow) CStylus);
    else if (CTransducer::IsPuckToolType(toolType))
        record.reset(new (std::nothrow) CPuck);
    if (!record)
        return kErrNoMemory;
    // A record whose Init fails is destroyed here and never appended.
    if (const OSErr16 err = record->Init(recordKey); err != kNoErr)
        return err;
    mRecords.push_back(std::move(record));
    return kNoErr;
}

OSErr16 CMetaTransducer::DeleteSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    // The record for all applications is the tool's own and cannot be deleted alone.
    if (container != kSubPrimary || index < 1 || index >= mRecords.size())
        return kErrBadRequest;
    // The bound is the records held now, with no update from the driver; the record stays listed
    // until a later count finds item 61 at 0 and deletes its mappings.
    const std::uint8_t gone = 0;
    return UItemAccess::Change(*mRecords[index], kItemToolPresent, gone);
}

OSErr16 CMetaTransducer::DeleteAllSubordinates()
{
    OSErr16 firstFailure = kNoErr;
    const std::uint8_t gone = 0;
    // Every record is written even after a failure, and record 0 is included, unlike in
    // DeleteSubordinate.
    for (const auto& record : mRecords)
        if (const OSErr16 err = UItemAccess::Change(*record, kItemToolPresent, gone);
            err != kNoErr && firstFailure == kNoErr)
            firstFailure = err;
    return firstFailure;
}

std::uint16_t CMetaTransducer::FindSubordinateByID(std::uint32_t identifier)
{
    for (std::size_t position = 0; position < mRecords.size(); ++position)
    {
        std::uint32_t application = 0;
        // Records whose identifier cannot be read are passed over, and the list is not updated
        // from the driver first.
        if (UItemAccess::Read(*mRecords[position], kItemAppIdentifier, application) == kNoErr &&
            application == identifier)
            return static_cast<std::uint16_t>(position);
    }
    return 0;
}

OSErr16 CMetaTransducer::SetSelectedByID(std::uint32_t identifier)
{
    const std::uint16_t position = FindSubordinateByID(identifier);
    // An identifier that no record has selects position 0, the same as the record at 0.
    return UItemAccess::Change(*this, kItemSelectedRow, position);
}

OSErr16 CMetaTransducer::CreateTransducerUsingAppLongName(const char* longName)
{
    if (longName == nullptr)
        return kErrMissingPointer;
    CDriverObject* root = GetDriverObject();
    CAppObject* application = root != nullptr ? root->GetApplicationByLongName(longName) : nullptr;
    if (application == nullptr)
        return kErrNotFound;
    SRecordCreation creation{};
    if (const OSErr16 err =
            UItemAccess::Read(*application, kItemAppIdentifier, creation.application);
        err != kNoErr)
        return err;
    // Only the application's identifier is read before this check, so an existing record costs no
    // further reads.
    if (FindSubordinateByID(creation.application) != 0)
        return kNoErr; // the tool has a record for that application already
    // These items come from this tool's path, which is that of its first record, so the new record
    // takes its type, number and serial.
    if (const OSErr16 err = UItemAccess::Read(*this, kItemToolType, creation.toolType);
        err != kNoErr)
        return err;
    if (const OSErr16 err = UItemAccess::Read(*this, kItemToolNumber, creation.toolNumber);
        err != kNoErr)
        return err;
    if (const OSErr16 err = UItemAccess::Read(*this, kItemToolSerialID, creation.serial);
        err != kNoErr)
        return err;

    CDataKey createKey = TabletKey();
    // The create goes to the tablet's add-record segment, and the driver answers in creation
    // itself.
    createKey.AddKey(kParamAddRecord, 0);
    if (const OSErr16 err = createKey.Execute(kCmdCreate, sizeof creation, &creation);
        err != kNoErr)
        return err;
    // The one-argument overload reads the new record's tool type back from the driver before
    // making its CStylus or CPuck.
    return AddTransducerToContainer(creation.toolType); // the reply's first 16 bits: the index
}

OSErr16 CMetaTransducer::Apply()
{
    // Only the name item is applied here; neither the table's other items nor the selected row
    // are.
    return ApplyDriverDataItem(kItemToolName);
}

OSErr16 CMetaTransducer::Reset()
{
    ResetDriverDataItem(kItemToolName);
    return kNoErr;
}
