// Composite items: one operation on several items.
#include "values/CCompositeData.h"

// No value type of its own: every value passes straight through to the members.
CCompositeData::CCompositeData() : CDriverData(kTypeNone) {}

CCompositeData::~CCompositeData() = default;

void CCompositeData::AddData(CDriverData* item)
{
    // A null item is dropped without taking ownership of anything.
    if (item != nullptr)
        mMembers.emplace_back(item);
}

CDriverData* CCompositeData::Member(std::size_t index) const
{
    return index < mMembers.size() ? mMembers[index].get() : nullptr;
}

template <typename TOperation> OSErr16 CCompositeData::ForEachMember(TOperation operation)
{
    // With no members the composite never reports success.
    if (mMembers.empty())
        return kErrGeneric;
    // Every member runs even after another fails. For example, results {error A, 0, error B} give
    // 0, and {error A, error B} give B.
    bool anySucceeded = false;
    OSErr16 lastFailure = kNoErr;
    for (const auto& member : mMembers)
    {
        const OSErr16 result = operation(*member);
        if (result == kNoErr)
            anySucceeded = true;
        else
            lastFailure = result;
    }
    return anySucceeded ? OSErr16{kNoErr} : lastFailure;
}

OSErr16 CCompositeData::GetValue(void* out)
{
    // All members write the same out buffer, each overwriting what the one before it wrote.
    return ForEachMember([out](CDriverData& item) { return item.GetValue(out); });
}

OSErr16 CCompositeData::ChangeValue(const void* value)
{
    return ForEachMember([value](CDriverData& item) { return item.ChangeValue(value); });
}

OSErr16 CCompositeData::Revert()
{
    return ForEachMember([](CDriverData& item) { return item.Revert(); });
}

OSErr16 CCompositeData::SetRevert()
{
    return ForEachMember([](CDriverData& item) { return item.SetRevert(); });
}

OSErr16 CCompositeData::Reset()
{
    return ForEachMember([](CDriverData& item) { return item.Reset(); });
}

OSErr16 CCompositeData::Apply()
{
    return ForEachMember([](CDriverData& item) { return item.Apply(); });
}

OSErr16 CCompositeData::ForceApply()
{
    return ForEachMember([](CDriverData& item) { return item.ForceApply(); });
}

OSErr16 CCompositeData::CheckForUpdate(std::int8_t& changed, const void* viewer)
{
    // Cleared first, so the result reflects only this poll; every member is still polled after one
    // reports a change.
    changed = 0;
    return ForEachMember(
        [&changed, viewer](CDriverData& item)
        {
            std::int8_t memberChanged = 0;
            const OSErr16 result = item.CheckForUpdate(memberChanged, viewer);
            if (memberChanged != 0)
                changed = 1;
            return result;
        });
}
