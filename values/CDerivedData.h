// The common ground of items that present a combination of other items.
#pragma once

#include "values/CDriverData.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

/// An item with no driver path of its own: its value is computed from component items of the
/// same grouping, which it points to but does not own. Revert, SetRevert, Reset, Apply,
/// ForceApply and CheckForUpdate act on its leading components, the ones its value is stored in.
class CDerivedData : public CDriverData
{
public:
    using CDriverData::Init;

    OSErr16 Revert() override;
    OSErr16 SetRevert() override;
    OSErr16 Reset() override;
    OSErr16 Apply() override;
    OSErr16 ForceApply() override;
    /// Polls each acting component for viewer; a change in any of them is a change.
    OSErr16 CheckForUpdate(std::int8_t& changed, const void* viewer) override;

    std::size_t ComponentCount() const { return mComponents.size(); }
    CDriverData* Component(std::size_t index) const;

protected:
    /// A component and the value size it must have (0: any).
    struct SComponent
    {
        CDriverData* item;
        std::uint32_t size;
    };

    explicit CDerivedData(EDataType type) : CDriverData(type) {}

    /// Takes the components, the first acting of which the item's operations act on. Returns
    /// missing, keeping none, when one is absent or has another value size than expected.
    OSErr16 SetComponents(std::initializer_list<SComponent> components, std::size_t acting,
                          OSErr16 missing);
    /// Reads component index's value into out, which holds its whole value.
    OSErr16 ReadComponent(std::size_t index, void* out) const;
    /// Changes component index's value to value.
    OSErr16 ChangeComponent(std::size_t index, const void* value) const;

private:
    template <typename TOperation> OSErr16 ForEachActing(TOperation operation);

    std::vector<CDriverData*> mComponents;
    std::size_t mActing = 0;
};
