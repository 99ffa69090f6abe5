// Tablets: settings, live readings, the accounting of tool records, function sets and extras.
#include "model/CTabletObject.h"

#include "link/DriverProtocol.h"
#include "model/CBattery.h"
#include "model/CJoystick.h"
#include "model/CMetaFunctions.h"
#include "model/CMetaTransducer.h"
#include "model/CTransducer.h"
#include "model/SItemSpec.h"
#include "model/TOwnedChild.h"
#include "model/UItemAccess.h"
#include "values/CCompositeData.h"
#include "values/CDriverData.h"

#include <new>

namespace
{
/// Where a tablet item hangs.
enum class EPath
{
    kOwn,         ///< the tablet's path
    kSystem,      ///< the driver-wide path (1), (16) instead of the tablet's
    kControls,    ///< the tablet's controls container (23, 0, by kind)
    kMappings,    ///< the tablet's mapping container (12)
    kSurfaceSide, ///< tablet side of the mapping set the tablet keeps for its own surface
};

// One row of the common-item table: the item's spec, where its path starts, and how it is built.
struct STabletSpec
{
    SItemSpec itemSpec;
    EPath path = EPath::kOwn;
    // Rows set to true are built with BuildForceDDObject and the row's selector instead of the
    // spec's own Build.
    bool alwaysWrite = false;
};

// Searched by a linear scan in GetCommonDriverDataItem, so an item listed twice only ever gets its
// first row.
const STabletSpec kCommonItems[] = {
    {{kItemSystemParam229, 229, kTypeByte, kBehaviourLive}, EPath::kSystem, true},
    {{kItemTabletParam186, 186, kTypeByte, kBehaviourLive}},
    {{kItemTabletParam123, 123, kTypeShort, kBehaviourLive}},
    {{kItemTabletName, 29, kTypeFlatString, kBehaviourLive}},
    {{kItemTabletModel, 124, kTypeShort, kBehaviourLive}},
    {{kItemTransducerRecordCount, kParamCount, kTypeShort, kBehaviourLive, kParamRecord}},
    {{kItemTabletParam84, 84, kTypeEightBytesC, kBehaviourLive}},
    {{kItemTabletParam161, 161, kTypeLong, kBehaviourLive}},
    {{kItemTabletControlsCount, kParamCount, kTypeShort, kBehaviourLive}, EPath::kControls},
    {{kItemTabletVersion, 224, kTypeVersion, kBehaviourLive}},
    {{kItemTabletParam162, 162, kTypeByte, kBehaviourLive}},
    {{kItemTabletParam163, 163, kTypeByte, kBehaviourLive}},
    {{kItemTabletParam164, 164, kTypeByte, kBehaviourLive}},
    {{kItemTabletParam165, 165, kTypeByte, kBehaviourLive}},
    {{kItemTabletPresent, kParamPresence, kTypeByte, kBehaviourLive}},
    {{kItemTabletParam185, 185, kTypeShort, kBehaviourLive}},
    {{kItemTabletParam259, 259, kTypeShort, kBehaviourLive}},
    {{kItemTabletHardwareText, 182, kTypeFlatString, kBehaviourLive}},
    {{kItemTabletParam183, 183, kTypeShort, kBehaviourLive}},
    {{kItemCurrentRecord, 203, kTypeShort, kBehaviourLive}},
    {{kItemTabletParam52, 52, kTypeByte, kBehaviourLive}},
    {{kItemSurfacePortionPoint, 60, kTypeTwelveBytes, kBehaviourLive, 17}, EPath::kSurfaceSide},
    {{kItemSurfacePortionExtent, 61, kTypeTwelveBytes, kBehaviourLive, 17}, EPath::kSurfaceSide},
    {{kItemTabletParam254, 254, kTypeByte, kBehaviourLive}},
    {{kItemCalibrationSize, 208, kTypeShort, kBehaviourApply}, EPath::kOwn, true},
    {{kItemCalibrationProgress, 227, kTypeShort, kBehaviourLive}, EPath::kOwn, true},
    {{kItemTabletParam244, 244, kTypeLong, kBehaviourLive}},
    {{kItemMappingsParam276, 276, kTypeLong, kBehaviourLive}, EPath::kMappings},
    {{kItemMappingsParam140, 140, kTypeShort, kBehaviourLive}, EPath::kMappings},
    {{kItemTabletParam258, 258, kTypeByte, kBehaviourLive}},
};

constexpr EParameterIdentifier kProcessed = 190;
constexpr EParameterIdentifier kProcessedExtra = 248;
constexpr EParameterIdentifier kRaw = 168;
constexpr EParameterIdentifier kRawExtra = 246;
constexpr EParameterIdentifier kSwitch = 247;

// Each row reads one field of a processed reading: most rows share parameter 190 and differ only
// by the last value, the selector; the two extras read parameter 248.
const SItemSpec kProcessedItems[] = {
    {kItemProcessedReading, kProcessed, kType52Bytes, kBehaviourLive, 0},
    {kItemToolName, kProcessed, kTypeShort, kBehaviourLive, 4},
    {kItemToolType, kProcessed, kTypeShort, kBehaviourLive, 4},
    {kItemToolSerialID, kProcessed, kTypeLong, kBehaviourLive, 5},
    {kItemReadingInProximity, kProcessed, kTypeShort, kBehaviourLive, 3},
    {kItemReadingX, kProcessed, kTypeLong, kBehaviourLive, 6},
    {kItemReadingY, kProcessed, kTypeLong, kBehaviourLive, 7},
    {kItemReadingSwitches, kProcessed, kTypeLong, kBehaviourLive, 18},
    {kItemReadingSequence, kProcessed, kTypeLong, kBehaviourLive, 19},
    {kItemReadingPressure, kProcessed, kTypeLong, kBehaviourLive, 8},
    {kItemReadingTiltX, kProcessed, kTypeLong, kBehaviourLive, 9},
    {kItemReadingTiltY, kProcessed, kTypeLong, kBehaviourLive, 10},
    {kItemReadingZ, kProcessed, kTypeLong, kBehaviourLive, 11},
    {kItemReadingRotation, kProcessed, kTypeLong, kBehaviourLive, 12},
    {kItemReadingExtra8, kProcessedExtra, kTypeLong, kBehaviourLive, 8},
    {kItemReadingExtra9, kProcessedExtra, kTypeLong, kBehaviourLive, 9},
};

// Raw readings on parameter 168, plus two switch readings on 247 and two fields on 246; the
// composite item for switches 2 and 3 is built separately in GetRawDiagnosticDriverDataItem.
const SItemSpec kRawItems[] = {
    {kItemRawReading, kRaw, kType52Bytes, kBehaviourLive, 0},
    {kItemRawProximity, kRaw, kTypeShort, kBehaviourLive, 1},
    {kItemRawReading6, kRaw, kTypeLong, kBehaviourLive, 6},
    {kItemRawReading7, kRaw, kTypeLong, kBehaviourLive, 7},
    {kItemRawRecord, kRaw, kTypeShort, kBehaviourLive, 2},
    {kItemRawDevice, kRaw, kTypeShort, kBehaviourLive, 4},
    {kItemPenReading168, kRaw, kTypeShort, kBehaviourLive, 8},
    {kItemRawTiltX, kRaw, kTypeShort, kBehaviourLive, 9},
    {kItemRawTiltY, kRaw, kTypeShort, kBehaviourLive, 10},
    {kItemRawZ, kRaw, kTypeShort, kBehaviourLive, 11},
    {kItemRawRotation, kRaw, kTypeShort, kBehaviourLive, 12},
    {kItemSwitch0, kSwitch, kTypeShort, kBehaviourLive, 0},
    {kItemSwitch1, kSwitch, kTypeShort, kBehaviourLive, 1},
    {kItemRawExtraRecord, kRawExtra, kTypeShort, kBehaviourLive, 2},
    {kItemRawExtraToolType, kRawExtra, kTypeShort, kBehaviourLive, 13},
};
/// The two switch readings item 186 stands for.
constexpr std::uint32_t kCompositeSwitches[] = {2, 3};

constexpr EParameterIdentifier kPaneOnlyParameter = 27;
// The common range runs from the selected row to the last table item; items outside it skip the
// table scan with kErrNoSuchObject.
constexpr std::uint16_t kFirstCommonItem = kItemSelectedRow;
constexpr std::uint16_t kLastCommonItem = kItemTabletParam258;

// Builds a fresh path for each request; only kOwn hands back the tablet path itself, and kSystem
// does not start from the tablet at all.
CDataKey PathOf(const CDataKey& tablet, EPath path)
{
    CDataKey key;
    switch (path)
    {
    case EPath::kOwn:
        return tablet;
    case EPath::kSystem:
        key.AddKey(kParamDriver, 0).AddKey(kParamSystem, 0);
        return key;
    case EPath::kControls:
        key = tablet;
        key.AddKey(kParamControls, 0, kAddrByKind);
        return key;
    case EPath::kMappings:
        key = tablet;
        key.AddKey(kParamMapping, 0);
        return key;
    case EPath::kSurfaceSide:
        key = tablet;
        key.AddKey(kParamMapping, 0)
            .AddKey(kParamMappingApp, 0, kAddrByID)
            .AddKey(kMappingSetOfRecord, 0)
            .AddKey(kParamMappingApp, 0)
            .AddKey(kParamMappingTool, 1, kAddrByID)
            .AddKey(kParamMappingTool, 16416)
            .AddKey(kParamTabletSide, 0);
        return key;
    }
    // Reached only for an enum value the switch does not name; such a row is read at the tablet's
    // own path.
    return tablet;
}

// Reads sizeof out bytes, so T must match the driver value's width: uint16_t for tool types,
// uint32_t for serials.
template <typename T> OSErr16 ReadAt(const CDataKey& key, T& out)
{
    return key.Execute(kCmdGet, sizeof out, &out);
}

/// The tablet's path plus (4, record), (parameter).
CDataKey RecordValueKey(const CDataKey& tablet, std::uint32_t record, std::uint16_t parameter)
{
    CDataKey key(tablet);
    key.AddKey(kParamRecord, record).AddKey(parameter, 0);
    return key;
}
} // namespace

CTabletObject::CTabletObject() = default;

CTabletObject::~CTabletObject()
{
    // Items are disposed first, then the function sets, then the tool records from the back, then
    // the extras.
    DisposeDriverDataItems();
    mpFunctionSets.reset();
    while (!mMetaTransducers.empty())
        mMetaTransducers.pop_back();
    mExtras.clear();
}

// position is 0-based, unlike the subordinate index, which puts the function sets at 0; a position
// past the end gives null.
CMetaTransducer* CTabletObject::HeldTool(std::size_t position) const
{
    return position < mMetaTransducers.size() ? mMetaTransducers[position].get() : nullptr;
}

OSErr16 CTabletObject::GetCommonDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = nullptr;
    // Answers kErrNoSuchObject rather than kErrBadRequest, so GetDriverDataItem goes on to the
    // diagnostic readers.
    if (item < kFirstCommonItem || item > kLastCommonItem)
        return kErrNoSuchObject;
    if (item == kItemSelectedRow)
        return BuildSelectedTool(out);
    // kNoErr with out left null: GetDriverDataItem returns that without entering anything, so this
    // item is served fresh each time.
    if (item == kItemTabletNoItem)
        return kNoErr; // served, with no item
    for (const STabletSpec& row : kCommonItems)
    {
        if (row.itemSpec.item != item)
            continue;
        const CDataKey key = PathOf(Key(), row.path);
        return row.alwaysWrite
                   ? BuildForceDDObject(out, key, row.itemSpec.parameter, row.itemSpec.type,
                                        row.itemSpec.behaviour, row.itemSpec.selector)
                   : row.itemSpec.Build(key, out);
    }
    return kErrNoSuchObject;
}

OSErr16 CTabletObject::GetProcessedDiagnosticDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = nullptr;
    const SItemSpec* itemSpec = SItemSpec::Find(kProcessedItems, item);
    return itemSpec != nullptr ? itemSpec->Build(Key(), out) : OSErr16{kErrNoSuchObject};
}

OSErr16 CTabletObject::GetRawDiagnosticDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = nullptr;
    if (const SItemSpec* itemSpec = SItemSpec::Find(kRawItems, item))
        return itemSpec->Build(Key(), out);
    if (item != kItemSwitches2And3)
        return kErrNoSuchObject;
    // With nothrow new, a failed allocation becomes kErrNoMemory instead of an exception.
    std::unique_ptr<CCompositeData> composite(new (std::nothrow) CCompositeData);
    if (!composite)
        return kErrNoMemory;
    // Example: selectors 2 and then 3 give two live byte readings of parameter 247, added to the
    // composite in that order.
    for (const std::uint32_t selector : kCompositeSwitches)
    {
        CDriverData* reading = nullptr;
        if (const OSErr16 err =
                BuildDDObject(reading, Key(), kSwitch, kTypeByte, kBehaviourLive, selector);
            err != kNoErr)
            return err;
        composite->AddData(reading);
    }
    // From here the caller owns the composite; on an early return above, the unique_ptr deletes
    // it.
    out = composite.release();
    return kNoErr;
}

OSErr16 CTabletObject::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    // Cached items come back at once; the readers run only for an item not yet in the map.
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    using TReader = OSErr16 (CTabletObject::*)(EDriverDataItem, CDriverData*&);
    // Readers are tried in order; kErrNoSuchObject means the item is not theirs, and the first
    // other answer ends the search.
    for (const TReader reader : {&CTabletObject::GetCommonDriverDataItem,
                                 &CTabletObject::GetProcessedDiagnosticDriverDataItem,
                                 &CTabletObject::GetRawDiagnosticDriverDataItem})
    {
        CDriverData* made = nullptr;
        const OSErr16 err = (this->*reader)(item, made);
        if (err == kErrNoSuchObject)
            continue;
        if (err != kNoErr || made == nullptr)
            return err; // a failure, or a number served without an item
        // The map takes ownership, and out points at the item the map holds.
        out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
        return kNoErr;
    }
    // No reader knows the item.
    return kErrBadRequest;
}

OSErr16 CTabletObject::BuildSelectedTool(CDriverData*& out)
{
    // The selected tool is a short kept only in the pane, at parameter 27, with no driver
    // behaviour.
    if (const OSErr16 err =
            BuildDDObject(out, Key(), kPaneOnlyParameter, kTypeShort, kBehaviourNoDriver);
        err != kNoErr)
        return err;
    // Held in a unique_ptr while the reads below run, and handed out only at the end.
    std::unique_ptr<CDriverData> selected(out);
    out = nullptr;

    std::uint16_t current = 0;
    // If the current record cannot be read, the item keeps the value it was built with and no row
    // is touched.
    if (UItemAccess::ReadFresh(*this, kItemCurrentRecord, current) == kNoErr)
    {
        // The tool of the driver's current record, or the function sets when there is none.
        std::uint16_t position = 0;
        std::uint16_t toolType = 0;
        std::uint32_t serial = 0;
        // Example: current record 2, whose tool has type T and serial S, refreshes the tool list
        // and finds the tool holding that pair, say at position 1; if either read fails, position
        // stays 0, which is the function sets.
        if (ReadAt(RecordValueKey(Key(), current, kParamToolType), toolType) == kNoErr &&
            ReadAt(RecordValueKey(Key(), current, kParamToolSerial), serial) == kNoErr)
        {
            UpdateTransducerContainerFromDriver();
            position = FindMetaTransducer(serial, toolType);
        }
        selected->ChangeValue(&position);
        // The subordinate at that position, a tool or the function sets, has its own selected row
        // set to 0.
        if (CDataGrouping* shown = GetSubordinate(position, kSubPrimary))
        {
            const std::uint16_t first = 0;
            UItemAccess::Change(*shown, kItemSelectedRow, first);
        }
    }
    out = selected.release();
    return kNoErr;
}

CMetaFunctions* CTabletObject::FunctionSets()
{
    // Made on first request; a set whose Init fails is dropped, so null is returned and the next
    // call tries again.
    if (!mpFunctionSets)
    {
        std::unique_ptr<CMetaFunctions> sets(new (std::nothrow) CMetaFunctions);
        if (sets && sets->Init(Key()) == kNoErr)
            mpFunctionSets = std::move(sets);
    }
    return mpFunctionSets.get();
}

CDataGrouping* CTabletObject::Extra(std::uint32_t index)
{
    // Extras are cached by index; only the battery and joystick indices make one, while other
    // indices return null and store nothing.
    if (auto found = mExtras.find(index); found != mExtras.end())
        return found->second.get();
    std::unique_ptr<CDataGrouping> extra;
    if (index == kBatteryIndex)
        extra = MakeChildGrouping<CBattery>(Key(), 3, 0, kAddrByIndex);
    else if (index == kJoystickIndex)
        extra = MakeChildGrouping<CJoystick>(Key(), 6, 0, kAddrByIndex);
    if (!extra)
        return nullptr;
    return mExtras.emplace(index, std::move(extra)).first->second.get();
}

CDataGrouping* CTabletObject::GetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    switch (container)
    {
    case kSubPrimary:
        // Index 0 is always the function sets; tools sit at 1 up to their count, so index n is
        // mMetaTransducers[n - 1].
        if (index == 0)
            return FunctionSets();
        // This count refreshes the tool list from the driver first, so the vector may have changed
        // before it is indexed.
        if (index >= GetNumberSubordinate(kSubPrimary))
            return nullptr;
        return mMetaTransducers[index - 1].get();
    case kSubExtras:
        return Extra(index);
    default:
        return nullptr;
    }
}

std::uint32_t CTabletObject::GetNumberSubordinate(ESubordinateContainer container)
{
    switch (container)
    {
    case kSubPrimary:
        UpdateTransducerContainerFromDriver();
        // Example: two tools give 3, counting one more for the function sets at index 0.
        return static_cast<std::uint32_t>(mMetaTransducers.size()) + 1;
    case kSubExtras:
        return kExtrasCount;
    default:
        return 0;
    }
}

// Records currently held by all tools, not counting removed ones.
std::uint32_t CTabletObject::TransducerCount() const
{
    std::uint32_t count = 0;
    for (const auto& tool : mMetaTransducers)
        count += static_cast<std::uint32_t>(tool->RecordCount());
    return count;
}

// Every record index the tablet has accounted for: records skipped or removed at the tablet, plus
// each tool's held and removed records. The update reads the next record at this index.
std::uint32_t CTabletObject::TotalTransducerCount() const
{
    std::uint32_t count = mRemovedRecords;
    for (const auto& tool : mMetaTransducers)
        count += static_cast<std::uint32_t>(tool->RecordCount()) + tool->RemovedCount();
    return count;
}

// Returns a 1-based position to match subordinate indices; 0 means no tool has both this serial
// and this type. A tool whose items cannot be read is passed over.
std::uint16_t CTabletObject::FindMetaTransducer(std::uint32_t serial, std::uint16_t toolType)
{
    for (std::size_t position = 0; position < mMetaTransducers.size(); ++position)
    {
        CMetaTransducer& tool = *mMetaTransducers[position];
        std::uint32_t toolSerial = 0;
        std::uint16_t type = 0;
        if (UItemAccess::Read(tool, kItemToolSerialID, toolSerial) == kNoErr &&
            toolSerial == serial && UItemAccess::Read(tool, kItemToolType, type) == kNoErr &&
            type == toolType)
            return static_cast<std::uint16_t>(position + 1);
    }
    return 0;
}

OSErr16 CTabletObject::UpdateTransducerContainerFromDriver()
{
    CDataKey attachedKey(Key());
    attachedKey.AddKey(kParamAttachedCount, kParamRecord);
    CDataKey countKey(Key());
    countKey.AddKey(kParamCount, kParamRecord);
    std::uint16_t attached = 0;
    std::uint16_t records = 0;
    // If either count fails, the update ends before any record is read and the tools stay as they
    // were.
    if (const OSErr16 err = ReadAt(attachedKey, attached); err != kNoErr)
        return err;
    if (const OSErr16 err = ReadAt(countKey, records); err != kNoErr)
        return err;

    // The total is recomputed after each step, so the next record read is the first one not yet
    // accounted for. Example: 1 skipped record plus one tool holding 3 gives 4; if the driver has
    // 6 records, records 4 and 5 are read.
    for (std::uint32_t record = TotalTransducerCount(); record < records;
         record = TotalTransducerCount())
    {
        std::uint16_t toolType = 0;
        std::uint32_t serial = 0;
        OSErr16 err = ReadAt(RecordValueKey(Key(), record, kParamToolType), toolType);
        if (err == kNoErr)
            err = ReadAt(RecordValueKey(Key(), record, kParamToolSerial), serial);
        if (err != kNoErr)
        {
            // A record the driver deleted before it was read keeps its index: account for it
            // and go on, so that the records after it still come in.
            std::uint8_t present = 1;
            if (ReadAt(RecordValueKey(Key(), record, kParamPresence), present) == kNoErr &&
                present == 0)
            {
                ++mRemovedRecords;
                continue;
            }
            return err;
        }
        if (!CTransducer::IsPenToolType(toolType) && !CTransducer::IsPuckToolType(toolType))
        {
            // A tool the pane cannot show: accounted for, so that it does not hold up the rest.
            ++mRemovedRecords;
            continue;
        }
        // A record of a known tool joins that tool; otherwise a new tool is made at this record's
        // path and appended, and its position is the new vector size.
        std::uint16_t position = FindMetaTransducer(serial, toolType);
        if (position == 0)
        {
            std::unique_ptr<CMetaTransducer> tool(new (std::nothrow) CMetaTransducer);
            if (!tool)
                return kErrNoMemory;
            CDataKey toolKey(Key());
            toolKey.AddKey(kParamRecord, record);
            // If Init fails, the new tool is discarded and the update stops with that error.
            if (const OSErr16 initErr = tool->Init(toolKey); initErr != kNoErr)
                return initErr;
            mMetaTransducers.push_back(std::move(tool));
            position = static_cast<std::uint16_t>(mMetaTransducers.size());
        }
        if (const OSErr16 addErr = mMetaTransducers[position - 1]->AddTransducerToContainer(
                static_cast<std::uint16_t>(record), toolType);
            addErr != kNoErr)
            return addErr;
    }

    // Tools left with no records are dropped, and their removed counts move to the tablet, so
    // TotalTransducerCount stays the same and record indices keep lining up. Example: a tool with
    // 0 held and 2 removed adds 2 to mRemovedRecords.
    for (std::size_t position = 0; position < mMetaTransducers.size();)
    {
        if (mMetaTransducers[position]->RecordCount() != 0)
        {
            // position advances only when nothing was erased, since erasing shifts the next tool
            // into this slot.
            ++position;
            continue;
        }
        mRemovedRecords = static_cast<std::uint16_t>(mRemovedRecords +
                                                     mMetaTransducers[position]->RemovedCount());
        mMetaTransducers.erase(mMetaTransducers.begin() + static_cast<std::ptrdiff_t>(position));
    }
    return kNoErr;
}

OSErr16 CTabletObject::DeleteSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    // index is the 1-based subordinate index; index 0, the function sets, cannot be deleted here.
    if (container != kSubPrimary || index < 1 || index > mMetaTransducers.size())
        return kErrBadRequest;
    CMetaTransducer& tool = *mMetaTransducers[index - 1];
    if (const OSErr16 err = tool.DeleteAllSubordinates(); err != kNoErr)
        return err;
    // The tool takes in that its records are gone, so that the update drops it.
    tool.GetNumberSubordinate(kSubPrimary);
    // The update's result is not passed on; kNoErr is returned once the records are deleted.
    UpdateTransducerContainerFromDriver();
    return kNoErr;
}

OSErr16 CTabletObject::Apply()
{
    // Only these two of the tablet's own items are applied here.
    ApplyDriverDataItem(kItemTabletParam186);
    ApplyDriverDataItem(kItemTabletParam185);
    // The function sets are applied only if already made; Reset makes them.
    if (mpFunctionSets)
        mpFunctionSets->Apply();
    for (const auto& tool : mMetaTransducers)
    {
        tool->Apply();
        // Each tool is applied, then each record it holds, in record order.
        for (std::size_t position = 0; position < tool->RecordCount(); ++position)
            tool->Record(position)->Apply();
    }
    for (const auto& [index, extra] : mExtras)
        extra->Apply();
    return kNoErr;
}

OSErr16 CTabletObject::Reset()
{
    // Item 185 is the only one of the tablet's own items reset here.
    ResetDriverDataItem(kItemTabletParam185);
    if (CMetaFunctions* sets = FunctionSets())
        sets->Reset();
    // Refreshes the tool list from the driver before the tools are reset.
    GetNumberSubordinate(kSubPrimary);
    for (const auto& tool : mMetaTransducers)
    {
        tool->Reset();
        for (std::size_t position = 0; position < tool->RecordCount(); ++position)
            tool->Record(position)->Reset();
    }
    // Goes through every extra index, making the battery and joystick along the way; other indices
    // give null and are skipped.
    for (std::uint32_t index = 0; index < kExtrasCount; ++index)
        if (CDataGrouping* extra = Extra(index))
            extra->Reset();
    return kNoErr;
}
