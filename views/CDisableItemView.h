// An item view that disables its control instead of hiding it, and never sends its value.
#pragma once

#include "views/CItemView.h"

/// A failing item disables the control; only visibility updates are ever sent.
class CDisableItemView : public CItemView
{
public:
    using CItemView::CItemView;

    OSErr16 Init() override;
    OSErr16 EventHandler(SEvent* event) override;
};
