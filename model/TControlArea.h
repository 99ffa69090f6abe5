// An area of a tablet's controls that holds controls of one kind by index.
#pragma once

#include "model/CDataGrouping.h"
#include "model/TOwnedChild.h"
#include "model/UControlItems.h"

#include <cstdint>
#include <limits>

/// Holds the controls of one kind in one control area, each made on first request at the
/// area's path plus (11, index) for an index below kIndexLimit, and serves the tablet model.
/// The area does not look at the container argument.
template <typename TControl, std::uint32_t kIndexLimit = std::numeric_limits<std::uint32_t>::max()>
class TControlArea : public CDataGrouping
{
public:
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override
    {
        out = GetDriverDataItemFromMap(item);
        if (out != nullptr)
            return kNoErr;
        if (const OSErr16 err = BuildAreaItem(item, out); err != kNoErr)
            return err;
        if (out == nullptr)
            return kErrBadRequest;
        EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
        return kNoErr;
    }
    /// The control at index, in any container; none past the limit.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer) override
    {
        return index < kIndexLimit ? mControls.Get(Key(), index) : nullptr;
    }
    /// Applies every control made so far, in index order; always 0.
    OSErr16 Apply() override
    {
        mControls.ApplyAll();
        return kNoErr;
    }
    /// Resets every control made so far, in index order; always 0.
    OSErr16 Reset() override
    {
        mControls.ResetAll();
        return kNoErr;
    }

protected:
    /// Segments between the tablet and an area: controls, area, kind.
    static constexpr int kSegmentsBelowTablet = 3;

    /// Builds item into out, or leaves out none for a number the area does not serve. The
    /// area serves the tablet model; an area with settings of its own adds them here.
    virtual OSErr16 BuildAreaItem(EDriverDataItem item, CDriverData*& out)
    {
        if (item != kItemTabletModel)
            return kNoErr;
        return UControlItems::BuildTabletModel(Key(), kSegmentsBelowTablet, out);
    }

private:
    TChildMap<TControl> mControls{11};
};
