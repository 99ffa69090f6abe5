// Items computed from other items: passing operations on to the components.
#include "values/CDerivedData.h"

// Out of range gives null, which ReadComponent and ChangeComponent turn into kErrMissingComponent.
CDriverData* CDerivedData::Component(std::size_t index) const
{
    return index < mComponents.size() ? mComponents[index] : nullptr;
}

OSErr16 CDerivedData::SetComponents(std::initializer_list<SComponent> components,
                                    std::size_t acting, OSErr16 missing)
{
    // Cleared before checking, so a failed call leaves no components and mActing at 0, and the
    // acting operations then fail with kErrMissingComponent.
    mComponents.clear();
    mActing = 0;
    // Every component is checked before any is stored, so the item never holds a partial set.
    for (const SComponent& component : components)
        if (component.item == nullptr ||
            (component.size != 0 && component.item->ValueSize() != component.size))
            return missing; // a component of another size would be read past its buffer
    for (const SComponent& component : components)
        mComponents.push_back(component.item);
    // Clamped to the number stored; for example, acting 3 with two components gives 2.
    mActing = acting < mComponents.size() ? acting : mComponents.size();
    return kNoErr;
}

OSErr16 CDerivedData::ReadComponent(std::size_t index, void* out) const
{
    CDriverData* item = Component(index);
    return item != nullptr ? item->GetValue(out) : OSErr16{kErrMissingComponent};
}

OSErr16 CDerivedData::ChangeComponent(std::size_t index, const void* value) const
{
    CDriverData* item = Component(index);
    return item != nullptr ? item->ChangeValue(value) : OSErr16{kErrMissingComponent};
}

template <typename TOperation> OSErr16 CDerivedData::ForEachActing(TOperation operation)
{
    // Also reached when SetComponents was called with acting 0, even though components are then
    // stored.
    if (mActing == 0)
        return kErrMissingComponent; // never given its components
    OSErr16 firstFailure = kNoErr;
    // Every acting component runs even after a failure, and the first failure wins: results {0,
    // error A, error B} give error A. A composite item, by contrast, succeeds when any member
    // does.
    for (std::size_t i = 0; i < mActing; ++i)
        if (const OSErr16 result = operation(*mComponents[i]);
            result != kNoErr && firstFailure == kNoErr)
            firstFailure = result;
    return firstFailure;
}

OSErr16 CDerivedData::Revert()
{
    return ForEachActing([](CDriverData& item) { return item.Revert(); });
}

OSErr16 CDerivedData::SetRevert()
{
    return ForEachActing([](CDriverData& item) { return item.SetRevert(); });
}

OSErr16 CDerivedData::Reset()
{
    return ForEachActing([](CDriverData& item) { return item.Reset(); });
}

OSErr16 CDerivedData::Apply()
{
    return ForEachActing([](CDriverData& item) { return item.Apply(); });
}

OSErr16 CDerivedData::ForceApply()
{
    return ForEachActing([](CDriverData& item) { return item.ForceApply(); });
}

OSErr16 CDerivedData::CheckForUpdate(std::int8_t& changed, const void* viewer)
{
    // Cleared first; any acting component that reports a change sets it to 1.
    changed = 0;
    return ForEachActing(
        [&changed, viewer](CDriverData& item)
        {
            std::int8_t componentChanged = 0;
            const OSErr16 result = item.CheckForUpdate(componentChanged, viewer);
            if (componentChanged != 0)
                changed = 1;
            return result;
        });
}
