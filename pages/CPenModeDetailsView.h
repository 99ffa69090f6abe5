// The pen-mode details dialog (view 2350).
#pragma once

#include "views/CDialogSuperView.h"

#include <array>
#include <cstdint>
#include <memory>

class CPortionScreenView;
class CPortionTabletView;

/// The screen area with its monitor, the tablet area, the proportions and the mapping picture of
/// a tool's mapping; opens the portion-of-screen (2400) and portion-of-tablet (2450) dialogs,
/// made on first use. Default also resets the portions; Cancel also takes back portions changed
/// in those dialogs while it was open.
class CPenModeDetailsView : public CDialogSuperView
{
public:
    enum : EViewID
    {
        kViewMappingPicture = 2357,
        kViewScreenArea = 2351,
        kViewWhichMonitor = 2352,
        kViewDefineScreenArea = 2353,
        kViewProportions = 2354,
        kViewTabletArea = 2355,
        kViewDefineTabletArea = 2356,
        kViewDefault = 2358,
        kViewTabletSize = 2360,
        kViewPortionScreen = 2400,
        kViewPortionTablet = 2450,
    };

    explicit CPenModeDetailsView(EViewID viewID);
    ~CPenModeDetailsView() override;

    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Init() override;

    CPortionScreenView* PortionScreenDialog() const { return mpPortionScreen.get(); }
    CPortionTabletView* PortionTabletDialog() const { return mpPortionTablet.get(); }

private:
    using Rect = std::array<std::int32_t, 4>;

    std::unique_ptr<CPortionScreenView> mpPortionScreen;
    std::unique_ptr<CPortionTabletView> mpPortionTablet;
    /// The portions as they were when the dialog opened, for Cancel.
    Rect mOpeningScreenPortion{};
    Rect mOpeningTabletPortion{};
    bool mHasOpeningPortions = false;
};
