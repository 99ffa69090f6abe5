// The touch ring of a model-95 tablet (view 1436).
#pragma once

#include "views/CSuperView.h"

/// The ring's function (1437) and its two settings: 1438, with the control 1443 beside it,
/// shown only while the function is 0, and 1439.
class CTouchRingView : public CSuperView
{
public:
    explicit CTouchRingView(EViewID viewID) : CSuperView(viewID) {}

    /// Links only to a ring whose function can be read; otherwise hides itself.
    OSErr16 PreLinkCheck(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Init() override;
};
