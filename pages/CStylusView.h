// The pen page (view 1200).
#pragma once

#include "views/CSuperView.h"

/// The page of a pen's settings, linked to the pen's record for all applications. Its controls come
/// with the tool pages.
class CStylusView : public CSuperView
{
public:
    explicit CStylusView(EViewID viewID) : CSuperView(viewID) {}
};
