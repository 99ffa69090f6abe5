// A wheel's function and the setting that applies to one function only.
#pragma once

#include "views/CSuperView.h"

#include <memory>

class CItemView;

/// The views of one wheel grouping: the function view (item 117, registered) and a dependent
/// view (item 118, owned, not registered) that takes events only while the wheel's function is
/// 0 and is disabled for every other function. The two wheel pages differ only in view IDs.
class CWheelView : public CSuperView
{
public:
    CWheelView(EViewID viewID, EViewID functionView, EViewID dependentView);
    ~CWheelView() override;

    OSErr16 EventHandler(SEvent* event) override;
    /// Links only to a wheel whose function can be read; otherwise hides itself.
    OSErr16 PreLinkCheck(CDataGrouping* grouping, std::uint32_t index) override;
    /// Links as a superview, then the dependent view to the wheel.
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Unlink() override;
    OSErr16 Init() override;

    CItemView* DependentView() const { return mpDependentView.get(); }

private:
    EViewID mFunctionViewID;
    EViewID mDependentViewID;
    std::unique_ptr<CItemView> mpDependentView;
};
