// The mouse page (view 1300).
#pragma once

#include "views/CSuperView.h"

/// The page of a mouse's settings, linked to the mouse's record for all applications. Its controls
/// come with the tool pages.
class CPuckView : public CSuperView
{
public:
    explicit CPuckView(EViewID viewID) : CSuperView(viewID) {}
};
