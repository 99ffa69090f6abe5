// Mapping values: passing revert, reset and apply to every component.
#include "values/CMappingDerivedData.h"

#include <cstring>

template <typename TOperation>
OSErr16 CMappingDerivedData::ForEach(TOperation operation, bool lastFailure)
{
    if (ComponentCount() == 0)
        return kErrMissingComponent; // never given its components
    OSErr16 failure = kNoErr;
    for (std::size_t i = 0; i < ComponentCount(); ++i)
        if (const OSErr16 result = operation(*Component(i)); result != kNoErr)
            failure = result;
    return lastFailure ? failure : OSErr16{kNoErr};
}

OSErr16 CMappingDerivedData::Revert()
{
    return ForEach([](CDriverData& item) { return item.Revert(); }, true);
}

OSErr16 CMappingDerivedData::SetRevert()
{
    return ForEach([](CDriverData& item) { return item.SetRevert(); }, false);
}

OSErr16 CMappingDerivedData::Reset()
{
    return ForEach([](CDriverData& item) { return item.Reset(); }, false);
}

OSErr16 CMappingDerivedData::Apply()
{
    return ForEach([](CDriverData& item) { return item.Apply(); }, false);
}

void CMappingDerivedData::ReadComponentOrZero(std::size_t index, void* out, std::size_t size) const
{
    std::memset(out, 0, size);
    ReadComponent(index, out); // the result is not needed: a failed first read leaves zeros
}
