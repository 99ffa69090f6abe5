// A node of the driver's settings tree: its path, its items and its children.
#pragma once

#include "link/CDataKey.h"
#include "link/OBJECT_KEY.h"
#include "model/EDriverDataItem.h"
#include "model/ESubordinateContainer.h"
#include "model/SItemSpec.h"
#include "values/EBehaviourType.h"
#include "values/EDataType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>

class CDriverData;

/// Knows its path in the driver, hands out its settings as driver data items made on first
/// request and kept for its life, hands out its child groupings, and applies or resets
/// everything below it. It owns its items and its children.
class CDataGrouping
{
public:
    CDataGrouping() = default;
    virtual ~CDataGrouping();
    CDataGrouping(const CDataGrouping&) = delete;
    CDataGrouping& operator=(const CDataGrouping&) = delete;

    /// Takes the path.
    virtual OSErr16 Init(const CDataKey& key);
    /// Hands out the item of that number, made on first request: kErrBadRequest for a number this
    /// grouping does not serve, the build's failure otherwise (the map is then untouched).
    virtual OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) = 0;
    /// The child at index of that list, still owned here; none when there is no such child.
    virtual CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container);
    virtual std::uint32_t GetNumberSubordinate(ESubordinateContainer container);
    /// The child at index of that list as held now, without bringing the list up to date from the
    /// driver; none when there is no such child. The base asks GetSubordinate.
    virtual CDataGrouping* GetHeldSubordinate(std::uint32_t index, ESubordinateContainer container);
    virtual OSErr16 Apply() = 0;
    virtual OSErr16 Reset() = 0;
    virtual OSErr16 DeleteSubordinate(std::uint32_t index, ESubordinateContainer container);
    virtual OSErr16 DeleteAllSubordinates();

    const CDataKey& Key() const { return mKey; }
    /// A number no other grouping of this process has had: it tells a grouping from one made
    /// later at the same address.
    std::uint64_t Serial() const { return mSerial; }

    /// The item already made for that number, or none; never makes one.
    CDriverData* GetDriverDataItemFromMap(EDriverDataItem item) const;
    std::size_t DriverDataItemCount() const { return mItems.size(); }

    /// Makes a CDriverData of type at key plus the segment (parameter, selector) and initialises
    /// it with behaviour. out receives it (the caller owns it) or, on failure, none.
    static OSErr16 BuildDDObject(CDriverData*& out, const CDataKey& key,
                                 EParameterIdentifier parameter, EDataType type,
                                 EBehaviourType behaviour, std::uint32_t selector = 0);
    /// The same with an item that writes even when its value did not change.
    static OSErr16 BuildForceDDObject(CDriverData*& out, const CDataKey& key,
                                      EParameterIdentifier parameter, EDataType type,
                                      EBehaviourType behaviour, std::uint32_t selector = 0);

    /// Applies the item if it has been made; 0 in any case (an item never asked for has
    /// nothing to apply).
    OSErr16 ApplyDriverDataItem(EDriverDataItem item);
    /// Gets (making if needed) and resets the item: the failure of getting it, else 0.
    OSErr16 ResetDriverDataItem(EDriverDataItem item);
    /// Gets (making if needed) and force-applies the item: the failure of getting it, else 0.
    OSErr16 ForceApplyDriverDataItem(EDriverDataItem item);
    /// ApplyDriverDataItem and ResetDriverDataItem for each item of a list, or of a table of
    /// plain items, in order.
    void ApplyDriverDataItems(std::span<const EDriverDataItem> items);
    void ApplyDriverDataItems(std::span<const SItemSpec> table);
    void ResetDriverDataItems(std::span<const EDriverDataItem> items);
    void ResetDriverDataItems(std::span<const SItemSpec> table);
    /// Resets the child at index of that list: kErrNoSuchObject when there is none, else 0.
    OSErr16 ResetSubordinate(std::uint32_t index, ESubordinateContainer container);

protected:
    /// Hands out the item of that number from a table of plain items: the one already made,
    /// else one built from its row and kept; kErrBadRequest when the table has no such row.
    OSErr16 GetDriverDataItemFromTable(std::span<const SItemSpec> table, EDriverDataItem item,
                                       CDriverData*& out);
    /// Enters item under its number, taking ownership, and returns it; for GetDriverDataItem.
    CDriverData* EnterDriverDataItem(EDriverDataItem number, std::unique_ptr<CDriverData> item);
    /// Destroys every item; a subclass that must drop its items before its children calls this
    /// first in its destructor.
    void DisposeDriverDataItems();

private:
    static std::uint64_t NextSerial();

    const std::uint64_t mSerial = NextSerial();
    CDataKey mKey;
    std::map<EDriverDataItem, std::unique_ptr<CDriverData>> mItems;
};
