// Reading, polling and changing a grouping's items by number.
#pragma once

#include "link/ResultCodes.h"
#include "model/EDriverDataItem.h"

#include <cstddef>

class CDataGrouping;

/// Reads and writes a grouping's items by number, checking that the caller's value has the
/// item's size, so that no read runs past a buffer.
class UItemAccess
{
public:
    /// Gets item of grouping (making it if needed) and copies its current value into out, which
    /// holds size bytes: the failure of getting it, kErrDoesNotFit when its value has another size,
    /// else GetValue's result.
    static OSErr16 Read(CDataGrouping& grouping, EDriverDataItem item, void* out, std::size_t size);
    /// The same after polling the item, so that the value is the driver's present one: the
    /// poll's failure is returned.
    static OSErr16 ReadFresh(CDataGrouping& grouping, EDriverDataItem item, void* out,
                             std::size_t size);
    /// Gets item and changes its value to value (size bytes): the failure of getting it,
    /// kErrDoesNotFit for another size, else ChangeValue's result.
    static OSErr16 Change(CDataGrouping& grouping, EDriverDataItem item, const void* value,
                          std::size_t size);

    template <typename T> static OSErr16 Read(CDataGrouping& grouping, EDriverDataItem item, T& out)
    {
        return Read(grouping, item, &out, sizeof out);
    }
    template <typename T>
    static OSErr16 ReadFresh(CDataGrouping& grouping, EDriverDataItem item, T& out)
    {
        return ReadFresh(grouping, item, &out, sizeof out);
    }
    template <typename T>
    static OSErr16 Change(CDataGrouping& grouping, EDriverDataItem item, const T& value)
    {
        return Change(grouping, item, &value, sizeof value);
    }
};
