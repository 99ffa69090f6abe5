// How a grouping builds a plain driver data item: one row of its item table.
#pragma once

#include "link/CDataKey.h"
#include "link/OBJECT_KEY.h"
#include "model/EDriverDataItem.h"
#include "values/EBehaviourType.h"
#include "values/EDataType.h"

class CDriverData;

#include <cstddef>
#include <cstdint>

/// One plain item of a grouping: its number and the arguments of BuildDDObject. Groupings keep
/// their plain items as constant tables of these, so that a number, its parameter, type,
/// behaviour and selector stand on one line.
struct SItemSpec
{
    EDriverDataItem item;
    EParameterIdentifier parameter;
    EDataType type;
    EBehaviourType behaviour;
    std::uint32_t selector = 0;

    /// The row of table for item, or none.
    template <std::size_t N>
    static const SItemSpec* Find(const SItemSpec (&table)[N], EDriverDataItem item)
    {
        for (const SItemSpec& row : table)
            if (row.item == item)
                return &row;
        return nullptr;
    }

    /// Makes the item at key plus (parameter, selector); see CDataGrouping::BuildDDObject.
    OSErr16 Build(const CDataKey& key, CDriverData*& out) const;
};
