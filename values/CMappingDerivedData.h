// The common ground of the mapping values that combine several mapping items.
#pragma once

#include "values/CDerivedData.h"

/// A mapping value over component items of the same mapping grouping. Revert, SetRevert, Reset
/// and Apply reach every component in order; Revert answers the last component failure, the
/// others answer 0, so that one failing component does not keep the rest from their turn.
class CMappingDerivedData : public CDerivedData
{
public:
    using CDerivedData::Init;

    OSErr16 Revert() override;
    OSErr16 SetRevert() override;
    OSErr16 Reset() override;
    OSErr16 Apply() override;

protected:
    explicit CMappingDerivedData(EDataType type) : CDerivedData(type) {}

    /// Reads component index into out (size bytes), which starts zeroed: a component never
    /// read successfully leaves zeros, one whose last poll failed its last known value.
    void ReadComponentOrZero(std::size_t index, void* out, std::size_t size) const;

private:
    template <typename TOperation> OSErr16 ForEach(TOperation operation, bool lastFailure);
};
