// The tablet controls page (view 1400).
#pragma once

#include "views/CSuperView.h"

/// The page of the tablet's own buttons and wheel, linked to the tablet's first function set. Its
/// controls come with the tablet views.
class CTabletView : public CSuperView
{
public:
    explicit CTabletView(EViewID viewID) : CSuperView(viewID) {}
};
