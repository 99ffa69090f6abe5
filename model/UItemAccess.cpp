// Reading, polling and changing a grouping's items by number.
#include "model/UItemAccess.h"

#include "model/CDataGrouping.h"
#include "values/CDriverData.h"

namespace
{
// This is the first step shared by Read, ReadFresh and Change, so the size check runs before any
// value is copied.
OSErr16 GetSized(CDataGrouping& grouping, EDriverDataItem item, std::size_t size, CDriverData*& out)
{
    out = nullptr;
    if (const OSErr16 err = grouping.GetDriverDataItem(item, out); err != kNoErr)
        return err;
    // A grouping may return 0 yet build nothing for a number it does not serve. That case becomes
    // kErrNoSuchObject here, so callers never dereference none.
    if (out == nullptr)
        return kErrNoSuchObject;
    // The size must match exactly. For example, reading a 16-bit item into a 4-byte buffer gives
    // kErrDoesNotFit, and nothing is copied.
    return out->ValueSize() == size ? OSErr16{kNoErr} : OSErr16{kErrDoesNotFit};
}
} // namespace

OSErr16 UItemAccess::Read(CDataGrouping& grouping, EDriverDataItem item, void* out,
                          std::size_t size)
{
    CDriverData* data = nullptr;
    if (const OSErr16 err = GetSized(grouping, item, size, data); err != kNoErr)
        return err;
    return data->GetValue(out);
}

OSErr16 UItemAccess::ReadFresh(CDataGrouping& grouping, EDriverDataItem item, void* out,
                               std::size_t size)
{
    CDriverData* data = nullptr;
    if (const OSErr16 err = GetSized(grouping, item, size, data); err != kNoErr)
        return err;
    // The changed flag is dropped; the poll is only used to refresh the item's value.
    std::int8_t changed = 0;
    // If the poll fails, its error is returned and out is left untouched.
    if (const OSErr16 err = data->CheckForUpdate(changed, nullptr); err != kNoErr)
        return err;
    return data->GetValue(out);
}

OSErr16 UItemAccess::Change(CDataGrouping& grouping, EDriverDataItem item, const void* value,
                            std::size_t size)
{
    CDriverData* data = nullptr;
    if (const OSErr16 err = GetSized(grouping, item, size, data); err != kNoErr)
        return err;
    return data->ChangeValue(value);
}
