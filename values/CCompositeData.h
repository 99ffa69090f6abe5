// A driver data item that stands for several items at once.
#pragma once

#include "values/CDriverData.h"

#include <memory>
#include <vector>

/// Passes each operation to its member items in order and owns them. An operation succeeds when
/// any member succeeds; a change found by any member is a change.
class CCompositeData : public CDriverData
{
public:
    CCompositeData();
    ~CCompositeData() override;

    /// Appends item, which the composite then owns; a missing item is ignored.
    void AddData(CDriverData* item);
    std::size_t MemberCount() const { return mMembers.size(); }
    CDriverData* Member(std::size_t index) const;

    /// Every member writes into out in turn, so the last one that succeeds decides the value.
    OSErr16 GetValue(void* out) override;
    OSErr16 ChangeValue(const void* value) override;
    OSErr16 Revert() override;
    OSErr16 SetRevert() override;
    OSErr16 Reset() override;
    OSErr16 Apply() override;
    OSErr16 ForceApply() override;
    OSErr16 CheckForUpdate(std::int8_t& changed, const void* viewer) override;

private:
    /// Runs operation on every member: 0 if any returned 0, else the last failure; kErrGeneric for
    /// no members.
    template <typename TOperation> OSErr16 ForEachMember(TOperation operation);

    std::vector<std::unique_ptr<CDriverData>> mMembers;
};
