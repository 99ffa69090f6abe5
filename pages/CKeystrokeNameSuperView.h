// The keystroke name dialog of a button function (view 2050).
#pragma once

#include "model/EDriverDataItem.h"
#include "views/CDialogSuperView.h"

/// Edits the name of a keystroke or application (2051) beside the keystroke itself (2052).
/// Opening it makes only the name's value the one to go back to, so that Cancel also takes back
/// the keystroke entered in the keystroke dialog before it.
class CKeystrokeNameSuperView : public CDialogSuperView
{
public:
    explicit CKeystrokeNameSuperView(EViewID viewID) : CDialogSuperView(viewID) {}

    using CDialogSuperView::Init;
    virtual OSErr16 Init(EDriverDataItem name, EDriverDataItem keystroke);
    OSErr16 EventHandler(SEvent* event) override;
};
