// The name of a button's keystroke.
#pragma once

#include "pages/CKeystrokeNameStaticViewBase.h"

/// The keystroke name text of a button: its children are the button's name (item 78, view
/// 1259) and keystroke (item 76, view 1256).
class CBtnKeystrokeNameStaticView : public CKeystrokeNameStaticViewBase
{
public:
    using CKeystrokeNameStaticViewBase::CKeystrokeNameStaticViewBase;

    OSErr16 Init() override;
};
