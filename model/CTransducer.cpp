// Transducer records: their items, parts and mappings.
#include "model/CTransducer.h"

#include "link/DriverProtocol.h"
#include "model/CAppObject.h"
#include "model/CButton.h"
#include "model/CDriverObject.h"
#include "model/CMapping.h"
#include "model/CPressureButton.h"
#include "model/CRoller.h"
#include "model/CWheelDataGrouping.h"
#include "model/SItemSpec.h"
#include "model/UItemAccess.h"
#include "values/CCorrelatedTransNameData.h"
#include "values/CDoubleClickFeelData.h"
#include "values/CDravoDoubleClickFeelData.h"
#include "values/CDriverData.h"
#include "values/CUDPenHasEraser.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace
{
/// Where a record item hangs.
enum class EPath
{
    kOwn,
    kTablet, ///< the record's path less its last segment
    kRoot,   ///< the record's path less its last two segments
};

// Pairs an item spec with the path it is built at, so a record can also serve items that belong to
// its tablet or above.
struct SRecordSpec
{
    SItemSpec itemSpec;
    EPath path;
};

// BuildItem scans in order and stops at the first row with the item. Parameter 223 is read two
// segments up, 124 one segment up, and every other row at the record's own path.
const SRecordSpec kRecordItems[] = {
    {{kItemDriverParam223, 223, kTypeByte, kBehaviourLive}, EPath::kRoot},
    {{kItemTabletModel, 124, kTypeShort, kBehaviourLive}, EPath::kTablet},
    {{kItemToolName, 188, kTypeFlatString, kBehaviourLive}, EPath::kOwn},
    {{kItemToolType, 115, kTypeShort, kBehaviourLive}, EPath::kOwn},
    {{kItemToolSerialID, 38, kTypeLong, kBehaviourLive}, EPath::kOwn},
    {{kItemToolNumber, 37, kTypeShort, kBehaviourLive}, EPath::kOwn},
    {{kItemToolAppID, 116, kTypeLong, kBehaviourLive}, EPath::kOwn},
    {{kItemDoubleClickDistance, 255, kTypeLong, kBehaviourLive}, EPath::kOwn},
    {{kItemDoubleClickTime, 113, kTypeLong, kBehaviourLive}, EPath::kOwn},
    {{kItemDoubleClickEnable, 170, kTypeByte, kBehaviourLive}, EPath::kOwn},
    {{kItemToolParam52, 52, kTypeShort, kBehaviourLive}, EPath::kOwn},
    {{kItemToolPresent, kParamPresence, kTypeByte, kBehaviourLive}, EPath::kOwn},
    {{kItemToolParam178, 178, kTypeShort, kBehaviourLive}, EPath::kOwn},
    {{kItemToolParam179, 179, kTypeByte, kBehaviourLive}, EPath::kOwn},
    {{kItemToolButtonCount, 71, kTypeByte, kBehaviourLive}, EPath::kOwn},
    {{kItemEraserCode, 205, kTypeShort, kBehaviourLive}, EPath::kOwn},
};

// The pen and puck lists share no code, and some codes are in neither list. For example, 9 is
// neither a pen nor a puck.
constexpr std::uint16_t kPenTypes[] = {0,  1,  2,  4,  7,  15, 17, 19, 20, 22, 23, 24, 25, 26, 27,
                                       28, 32, 34, 37, 38, 40, 42, 45, 46, 52, 53, 54, 55, 58, 59,
                                       61, 62, 63, 65, 66, 67, 68, 69, 70, 71, 73, 74, 75};
constexpr std::uint16_t kPuckTypes[] = {3,  5,  6,  8,  12, 13, 14, 16, 18, 21, 29, 30, 31,
                                        33, 35, 36, 39, 41, 43, 44, 47, 56, 60, 64, 72};
// Every code here is also a pen code.
constexpr std::uint16_t kDravoDoubleClickTypes[] = {42, 61, 62, 69, 70, 73};

// Linear search over an unsorted list. For example, 42 is found in both kPenTypes and
// kDravoDoubleClickTypes.
template <std::size_t N> bool Holds(const std::uint16_t (&codes)[N], std::uint16_t code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

/// Makes a T at parentKey plus (11, index) into out: kErrNoMemory, or the failure of its Init.
template <typename T>
OSErr16 MakePart(const CDataKey& parentKey, std::uint32_t index,
                 std::unique_ptr<CDataGrouping>& out)
{
    // Clearing out first means every failure path leaves it empty.
    out.reset();
    std::unique_ptr<T> part(new (std::nothrow) T);
    if (!part)
        return kErrNoMemory;
    CDataKey key(parentKey);
    key.AddKey(kParamPart, index, kAddrByIndex);
    // On an Init failure, part is destroyed when it leaves scope and out stays empty.
    if (const OSErr16 err = part->Init(key); err != kNoErr)
        return err;
    out = std::move(part);
    return kNoErr;
}

/// Keeps a wheel or roller only when its function item can be polled: a tool without one
/// answers no such value.
OSErr16 CheckPartExists(std::unique_ptr<CDataGrouping>& part, EDriverDataItem probe)
{
    CDriverData* item = nullptr;
    if (part->GetDriverDataItem(probe, item) != kNoErr || item == nullptr)
    {
        part.reset();
        return kErrNoSuchObject;
    }
    // The changed flag is not looked at; the poll only has to succeed for the part to be kept.
    std::int8_t changed = 0;
    if (const OSErr16 err = item->CheckForUpdate(changed, nullptr); err != kNoErr)
    {
        part.reset();
        return err;
    }
    return kNoErr;
}

/// Puts a built derived item into out, or destroys it and returns the failure of its Init.
template <typename T> OSErr16 Keep(std::unique_ptr<T> item, OSErr16 init, CDriverData*& out)
{
    // On failure, the unique_ptr destroys the unfinished item and out keeps the none that
    // BuildItem set.
    if (init != kNoErr)
        return init;
    out = item.release();
    return kNoErr;
}
} // namespace

CTransducer::CTransducer() = default;

CTransducer::~CTransducer()
{
    // Parts, then mappings, then items.
    mParts.clear();
    mMappings.clear();
    DisposeDriverDataItems();
}

bool CTransducer::IsPenToolType(std::uint16_t toolType)
{
    return Holds(kPenTypes, toolType);
}

bool CTransducer::IsPuckToolType(std::uint16_t toolType)
{
    return Holds(kPuckTypes, toolType);
}

bool CTransducer::UsesDravoDoubleClick(std::uint16_t toolType)
{
    return Holds(kDravoDoubleClickTypes, toolType);
}

// For a record at tablet + (4, 7), the tablet model (kTablet) is built at the tablet's path, and
// parameter 223 (kRoot) is built one segment further up.
OSErr16 CTransducer::BuildItem(EDriverDataItem item, CDriverData*& out)
{
    out = nullptr;
    for (const SRecordSpec& row : kRecordItems)
    {
        if (row.itemSpec.item != item)
            continue;
        CDataKey key(Key());
        if (row.path != EPath::kOwn)
            key.RemoveKey();
        if (row.path == EPath::kRoot)
            key.RemoveKey();
        return row.itemSpec.Build(key, out);
    }
    // Reached only when no row names the item.
    return BuildDerivedItem(item, out);
}

OSErr16 CTransducer::BuildDerivedItem(EDriverDataItem item, CDriverData*& out)
{
    // Components go through GetDriverDataItem, so each one is taken from this record's item map,
    // or built and entered there, before the derived item is made from it.
    auto component = [this](EDriverDataItem number, CDriverData*& made)
    { return GetDriverDataItem(number, made); };

    switch (item)
    {
    case kItemToolDisplayName:
    {
        CDriverData* name = nullptr;
        CDriverData* toolType = nullptr;
        if (const OSErr16 err = component(kItemToolName, name); err != kNoErr)
            return err;
        if (const OSErr16 err = component(kItemToolType, toolType); err != kNoErr)
            return err;
        std::unique_ptr<CCorrelatedTransNameData> made(new (std::nothrow) CCorrelatedTransNameData);
        if (!made)
            return kErrNoMemory;
        const OSErr16 init = made->Init(name, toolType);
        return Keep(std::move(made), init, out);
    }
    case kItemHasEraser:
    {
        CDriverData* code = nullptr;
        if (const OSErr16 err = component(kItemEraserCode, code); err != kNoErr)
            return err;
        std::unique_ptr<CUDPenHasEraser> made(new (std::nothrow) CUDPenHasEraser);
        if (!made)
            return kErrNoMemory;
        const OSErr16 init = made->Init(code);
        return Keep(std::move(made), init, out);
    }
    case kItemDoubleClickFeel:
    {
        CDriverData* distance = nullptr;
        CDriverData* time = nullptr;
        CDriverData* enable = nullptr;
        for (auto [number, made] :
             {std::pair{kItemDoubleClickDistance, &distance},
              std::pair{kItemDoubleClickTime, &time}, std::pair{kItemDoubleClickEnable, &enable}})
            if (const OSErr16 err = component(number, *made); err != kNoErr)
                return err;
        // The tool type picks the class. For example, type 42 gives CDravoDoubleClickFeelData and
        // type 0 gives CDoubleClickFeelData.
        std::uint16_t toolType = 0;
        if (const OSErr16 err = UItemAccess::Read(*this, kItemToolType, toolType); err != kNoErr)
            return err;
        std::unique_ptr<CDoubleClickFeelData> made(
            UsesDravoDoubleClick(toolType) ? new (std::nothrow) CDravoDoubleClickFeelData
                                           : new (std::nothrow) CDoubleClickFeelData);
        if (!made)
            return kErrNoMemory;
        const OSErr16 init = made->Init(distance, time, enable);
        return Keep(std::move(made), init, out);
    }
    default:
        return kNoErr; // not served: out stays none
    }
}

// Any failure to reach the application, whether no driver object or no application for the
// identifier, is answered as kErrNoMemory.
OSErr16 CTransducer::GetApplicationItem(EDriverDataItem item, CDriverData*& out)
{
    std::uint32_t identifier = 0;
    if (const OSErr16 err = UItemAccess::Read(*this, kItemToolAppID, identifier); err != kNoErr)
        return err;
    CDriverObject* root = GetDriverObject();
    CAppObject* application = root != nullptr ? root->GetApplicationByAppID(identifier) : nullptr;
    if (application == nullptr)
        return kErrNoMemory;
    return application->GetDriverDataItem(item, out);
}

OSErr16 CTransducer::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    // Items kItemAppIdentifier to kItemAppParam119 are never entered in this record's map, so each
    // request asks the application again.
    if (item >= kItemAppIdentifier && item <= kItemAppParam119)
        return GetApplicationItem(item, out);
    CDriverData* made = nullptr;
    if (const OSErr16 err = BuildItem(item, made); err != kNoErr)
        return err;
    // BuildDerivedItem answers 0 with no item for a number it does not serve, and that becomes
    // kErrBadRequest here.
    if (made == nullptr)
        return kErrBadRequest;
    // The map takes ownership, and out is the entered item.
    out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
    return kNoErr;
}

CDataGrouping* CTransducer::FindPart(std::uint32_t index) const
{
    const auto found = mParts.find(index);
    return found != mParts.end() ? found->second.get() : nullptr;
}

// A part already under index is replaced and destroyed.
CDataGrouping* CTransducer::EnterPart(std::uint32_t index, std::unique_ptr<CDataGrouping> part)
{
    CDataGrouping* entered = part.get();
    mParts[index] = std::move(part);
    return entered;
}

std::uint32_t CTransducer::ButtonCount()
{
    std::uint8_t buttons = 0;
    // A failed read counts as no buttons.
    return UItemAccess::Read(*this, kItemToolButtonCount, buttons) == kNoErr ? buttons : 0;
}

// Precondition: index is the size, which appends, or an empty slot, which is replaced. A failure
// of CreateMappingObject is ignored: the entry stays empty and none is returned.
CMapping* CTransducer::FillMappingEntry(std::uint32_t index)
{
    std::unique_ptr<CMapping> mapping;
    CreateMappingObject(mapping);
    if (index == mMappings.size())
        mMappings.push_back(std::move(mapping));
    else
        mMappings[index] = std::move(mapping);
    return mMappings[index].get();
}

CDataGrouping* CTransducer::GetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    if (container == kSubPrimary)
        return FindPart(index);
    // For example, with two mappings, index 2 appends a third and index 3 gives none.
    if (container != kSubMappings || index > mMappings.size())
        return nullptr;
    // A mapping asked for one past the end is made and its entry kept even when making it
    // failed, so that the list keeps its length; an empty entry is tried again when asked for.
    if (index == mMappings.size() || !mMappings[index])
        return FillMappingEntry(index);
    return mMappings[index].get();
}

std::uint32_t CTransducer::GetNumberSubordinate(ESubordinateContainer container)
{
    switch (container)
    {
    case kSubPrimary:
        return static_cast<std::uint32_t>(mParts.size());
    case kSubMappings:
        return static_cast<std::uint32_t>(mMappings.size());
    default:
        return 0;
    }
}

OSErr16 CTransducer::CreateButtonGrouping(std::uint32_t index, std::unique_ptr<CDataGrouping>& out)
{
    return MakePart<CButton>(Key(), index, out);
}

OSErr16 CTransducer::CreatePressureButtonGrouping(std::uint32_t index,
                                                  std::unique_ptr<CDataGrouping>& out)
{
    return MakePart<CPressureButton>(Key(), index, out);
}

OSErr16 CTransducer::CreateWheelGrouping(std::unique_ptr<CDataGrouping>& out)
{
    if (const OSErr16 err = MakePart<CWheelDataGrouping>(Key(), kWheelIndex, out); err != kNoErr)
        return err;
    return CheckPartExists(out, kItemControlFunction);
}

OSErr16 CTransducer::CreateRollerGrouping(std::unique_ptr<CDataGrouping>& out)
{
    if (const OSErr16 err = MakePart<CRoller>(Key(), kRollerIndex, out); err != kNoErr)
        return err;
    return CheckPartExists(out, kItemRollerFunction);
}

OSErr16 CTransducer::CreateMappingObject(std::unique_ptr<CMapping>& out)
{
    out.reset();
    std::uint32_t serial = 0;
    std::uint16_t toolNumber = 0;
    std::uint32_t application = 0;
    if (const OSErr16 err = UItemAccess::Read(*this, kItemToolSerialID, serial); err != kNoErr)
        return err;
    if (const OSErr16 err = UItemAccess::Read(*this, kItemToolNumber, toolNumber); err != kNoErr)
        return err;
    if (const OSErr16 err = UItemAccess::Read(*this, kItemToolAppID, application); err != kNoErr)
        return err;
    std::unique_ptr<CMapping> mapping(new (std::nothrow) CMapping(application, serial, toolNumber));
    if (!mapping)
        return kErrNoMemory;
    if (const OSErr16 err = mapping->Init(Key()); err != kNoErr)
        return err;
    out = std::move(mapping);
    return kNoErr;
}

OSErr16 CTransducer::DeleteMappingsFromDriver()
{
    OSErr16 result = kNoErr;
    // Empty entries are popped without a driver call. Only the last deletion's result survives, so
    // an earlier failure is overwritten by a later success.
    while (!mMappings.empty())
    {
        if (mMappings.back())
            result = mMappings.back()->DeleteFromDriver();
        mMappings.pop_back();
    }
    return result;
}

OSErr16 CTransducer::SendMappingData()
{
    OSErr16 result = kNoErr;
    // As with the deletions, only the last write's result is returned.
    for (const auto& mapping : mMappings)
        if (mapping)
            result = mapping->ForceDataToDriver();
    return result;
}

OSErr16 CTransducer::Apply()
{
    // The feel and name items are applied here but not reset by Reset.
    for (const EDriverDataItem item :
         {kItemDoubleClickDistance, kItemDoubleClickTime, kItemDoubleClickEnable,
          kItemDoubleClickFeel, kItemToolName, kItemToolParam178, kItemToolParam179})
        ApplyDriverDataItem(item);
    for (const auto& mapping : mMappings)
        if (mapping)
            mapping->Apply();
    // std::map order: parts are applied by ascending index.
    for (const auto& [index, part] : mParts)
        if (part)
            part->Apply();
    return kNoErr;
}

OSErr16 CTransducer::Reset()
{
    for (const EDriverDataItem item :
         {kItemDoubleClickDistance, kItemDoubleClickTime, kItemDoubleClickEnable, kItemToolParam178,
          kItemToolParam179})
        ResetDriverDataItem(item);
    // Ensures one mapping exists to reset. If making it fails, the empty entry is kept and skipped
    // below.
    if (mMappings.empty())
        FillMappingEntry(0);
    for (const auto& mapping : mMappings)
        if (mapping)
            mapping->Reset();
    for (const auto& [index, part] : mParts)
        if (part)
            part->Reset();
    return kNoErr;
}
