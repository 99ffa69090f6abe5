// Data groupings: the item map, building items, and applying and resetting them.
#include "model/CDataGrouping.h"

#include "values/CDriverData.h"
#include "values/CForceDriverData.h"

#include <atomic>
#include <new>

namespace
{
/// Initialises made at key plus (parameter, selector) and hands it to out; out stays none when
/// it could not be made or its Init failed.
OSErr16 InitBuiltItem(std::unique_ptr<CDriverData> made, CDriverData*& out, const CDataKey& key,
                      EParameterIdentifier parameter, EBehaviourType behaviour,
                      std::uint32_t selector)
{
    // out is cleared first, so every failing path leaves it none.
    out = nullptr;
    // Nothrow new yields none when allocation fails, which becomes kErrNoMemory here.
    if (!made)
        return kErrNoMemory;
    // A copy, so the grouping's own key keeps its length; the new segment is addressed by index.
    CDataKey itemKey(key);
    itemKey.AddKey(parameter, selector, kAddrByIndex);
    // On failure, returning destroys made through its unique_ptr.
    if (const OSErr16 err = made->Init(itemKey, behaviour); err != kNoErr)
        return err;
    // Ownership passes to the caller; made no longer deletes it.
    out = made.release();
    return kNoErr;
}
} // namespace

CDataGrouping::~CDataGrouping() = default;

OSErr16 CDataGrouping::Init(const CDataKey& key)
{
    // Guards against assigning the grouping's own key to itself.
    if (&key != &mKey)
        mKey = key;
    return kNoErr;
}

// The base has no children, so every index finds none and the count is 0.
CDataGrouping* CDataGrouping::GetSubordinate(std::uint32_t, ESubordinateContainer)
{
    return nullptr;
}

std::uint32_t CDataGrouping::GetNumberSubordinate(ESubordinateContainer)
{
    return 0;
}

CDataGrouping* CDataGrouping::GetHeldSubordinate(std::uint32_t index,
                                                 ESubordinateContainer container)
{
    // The base makes no difference between the held list and an updated one.
    return GetSubordinate(index, container);
}

std::uint64_t CDataGrouping::NextSerial()
{
    // Shared by every grouping. Relaxed order suffices because only uniqueness matters. Serials
    // start at 1, so none is 0.
    static std::atomic<std::uint64_t> sNext{1};
    return sNext.fetch_add(1, std::memory_order_relaxed);
}

// The base refuses deletion of one child or of all children.
OSErr16 CDataGrouping::DeleteSubordinate(std::uint32_t, ESubordinateContainer)
{
    return kErrNotSupported;
}

OSErr16 CDataGrouping::DeleteAllSubordinates()
{
    return kErrNotSupported;
}

CDriverData* CDataGrouping::GetDriverDataItemFromMap(EDriverDataItem item) const
{
    const auto found = mItems.find(item);
    return found != mItems.end() ? found->second.get() : nullptr;
}

CDriverData* CDataGrouping::EnterDriverDataItem(EDriverDataItem number,
                                                std::unique_ptr<CDriverData> item)
{
    CDriverData* entered = item.get();
    // An item already entered under this number is replaced and destroyed. The returned pointer
    // stays valid while the map holds it.
    mItems[number] = std::move(item);
    return entered;
}

void CDataGrouping::DisposeDriverDataItems()
{
    mItems.clear();
}

OSErr16 CDataGrouping::BuildDDObject(CDriverData*& out, const CDataKey& key,
                                     EParameterIdentifier parameter, EDataType type,
                                     EBehaviourType behaviour, std::uint32_t selector)
{
    // Nothrow new turns allocation failure into a null pointer, not an exception.
    return InitBuiltItem(std::unique_ptr<CDriverData>(new (std::nothrow) CDriverData(type)), out,
                         key, parameter, behaviour, selector);
}

OSErr16 CDataGrouping::BuildForceDDObject(CDriverData*& out, const CDataKey& key,
                                          EParameterIdentifier parameter, EDataType type,
                                          EBehaviourType behaviour, std::uint32_t selector)
{
    return InitBuiltItem(std::unique_ptr<CDriverData>(new (std::nothrow) CForceDriverData(type)),
                         out, key, parameter, behaviour, selector);
}

OSErr16 CDataGrouping::ApplyDriverDataItem(EDriverDataItem item)
{
    // An item never made is skipped, and the item's own Apply result is not looked at.
    if (CDriverData* made = GetDriverDataItemFromMap(item))
        made->Apply();
    return kNoErr;
}

OSErr16 CDataGrouping::ResetDriverDataItem(EDriverDataItem item)
{
    CDriverData* made = nullptr;
    // This goes through the virtual GetDriverDataItem, so a missing item is built first, unlike in
    // ApplyDriverDataItem.
    if (const OSErr16 err = GetDriverDataItem(item, made); err != kNoErr)
        return err;
    if (made != nullptr)
        made->Reset();
    return kNoErr;
}

OSErr16 CDataGrouping::ForceApplyDriverDataItem(EDriverDataItem item)
{
    CDriverData* made = nullptr;
    if (const OSErr16 err = GetDriverDataItem(item, made); err != kNoErr)
        return err;
    if (made != nullptr)
        made->ForceApply();
    return kNoErr;
}

OSErr16 CDataGrouping::ResetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    // GetSubordinate may bring the list up to date first. The child's own Reset result is dropped.
    CDataGrouping* child = GetSubordinate(index, container);
    if (child == nullptr)
        return kErrNoSuchObject;
    child->Reset();
    return kNoErr;
}

OSErr16 CDataGrouping::GetDriverDataItemFromTable(std::span<const SItemSpec> table,
                                                  EDriverDataItem item, CDriverData*& out)
{
    // out takes whatever the map holds, so an item already made is returned without looking at the
    // table.
    if ((out = GetDriverDataItemFromMap(item)) != nullptr)
        return kNoErr;
    // Linear scan; the first row with a matching item wins.
    for (const SItemSpec& row : table)
        if (row.item == item)
        {
            CDriverData* made = nullptr;
            // On a build failure the map is untouched and out stays none from the map lookup.
            if (const OSErr16 err = row.Build(Key(), made); err != kNoErr)
                return err;
            out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
            return kNoErr;
        }
    // No row matches, so out stays none.
    return kErrBadRequest;
}

void CDataGrouping::ApplyDriverDataItems(std::span<const EDriverDataItem> items)
{
    // The result of each item is ignored, and the list order is kept.
    for (const EDriverDataItem item : items)
        ApplyDriverDataItem(item);
}

void CDataGrouping::ApplyDriverDataItems(std::span<const SItemSpec> table)
{
    for (const SItemSpec& row : table)
        ApplyDriverDataItem(row.item);
}

void CDataGrouping::ResetDriverDataItems(std::span<const EDriverDataItem> items)
{
    for (const EDriverDataItem item : items)
        ResetDriverDataItem(item);
}

void CDataGrouping::ResetDriverDataItems(std::span<const SItemSpec> table)
{
    // Each row's item is built if it is missing, so resetting a whole table makes every item in
    // it.
    for (const SItemSpec& row : table)
        ResetDriverDataItem(row.item);
}
