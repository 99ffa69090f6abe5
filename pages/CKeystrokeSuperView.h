// The keystroke dialog of a button function (view 2000).
#pragma once

#include "model/EDriverDataItem.h"
#include "views/CDialogSuperView.h"

/// Edits a button's keystroke (view 2001 over the keystroke item).
class CKeystrokeSuperView : public CDialogSuperView
{
public:
    explicit CKeystrokeSuperView(EViewID viewID) : CDialogSuperView(viewID) {}

    using CDialogSuperView::Init;
    OSErr16 Init(EDriverDataItem keystroke);
};
