// The tablet controls page of model 95 (view 1420).
#pragma once

#include "views/CSuperView.h"

/// The page of a model-95 tablet's five buttons and touch ring, linked to the tablet's first
/// function set. Its controls come with the tablet views.
class CMOTabletView : public CSuperView
{
public:
    explicit CMOTabletView(EViewID viewID) : CSuperView(viewID) {}
};
