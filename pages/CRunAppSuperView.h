// The run-application dialog of a button function (view 2200).
#pragma once

#include "model/EDriverDataItem.h"
#include "views/CDialogSuperView.h"

/// Edits the application a button starts (2201) and its name (2202).
class CRunAppSuperView : public CDialogSuperView
{
public:
    explicit CRunAppSuperView(EViewID viewID) : CDialogSuperView(viewID) {}

    using CDialogSuperView::Init;
    OSErr16 Init(EDriverDataItem application, EDriverDataItem name);
};
