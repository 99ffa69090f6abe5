// The advanced dialog (view 4000).
#pragma once

#include "views/CDialogSuperView.h"

/// A dialog with one setting of the driver root: 4001 over the root's item 11.
class CAdvancedSuperView : public CDialogSuperView
{
public:
    explicit CAdvancedSuperView(EViewID viewID) : CDialogSuperView(viewID) {}

    OSErr16 Init() override;
};
