// The modifier keys dialog of a button function (view 2100).
#pragma once

#include "model/EDriverDataItem.h"
#include "views/CDialogSuperView.h"

/// Edits a button's modifier set: 2101 the whole set, 2102 to 2107 its single flags, and 2108
/// the OK button, disabled while no flag is set.
class CModifiersSuperView : public CDialogSuperView
{
public:
    explicit CModifiersSuperView(EViewID viewID) : CDialogSuperView(viewID) {}

    using CDialogSuperView::Init;
    OSErr16 Init(EDriverDataItem modifiers);
    OSErr16 EventHandler(SEvent* event) override;
};
