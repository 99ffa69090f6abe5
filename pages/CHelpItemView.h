// The number of the help manual that fits the tablet.
#pragma once

#include "views/CItemView.h"

/// Over the tablet's model number (item 20): a get value addressed to it answers the number of
/// the help manual instead: 2 for the professional and screen models, 1 for models 235, 236 and
/// 270 to 279, 0 for all others.
class CHelpItemView : public CItemView
{
public:
    using CItemView::CItemView;

    OSErr16 PassiveEventHandler(SEvent* event) override;

    static std::uint32_t ManualForModel(std::uint32_t model);
};
