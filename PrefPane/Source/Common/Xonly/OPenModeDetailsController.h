// The sheet of the pen-mode details (dialog 2350).
#pragma once

#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"
#include "PrefPane/Source/Common/Xonly/OMapRelationship.h"
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <array>
#include <memory>

class OTabletImageResizer;
class QWidget;

/// Shows how the chosen part of the tablet maps onto the chosen part of the screens: the map
/// picture joins the screens' picture (side 1) and the tablet's picture (side 2).
class OPenModeDetailsController : public OKolvoWindowController
{
    Q_OBJECT
public:
    OPenModeDetailsController(std::unique_ptr<QDialog> window, std::int32_t tag);
    ~OPenModeDetailsController() override;

    /// An opening request first sets both pictures up, then opens as every sheet does.
    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;
    void initialWindowSetup() override;
    void monitorLayoutDidChange();

    OMapRelationship* mapRelationship() const { return mMapRelationship; }
    OMonitorLayoutView* monitorLayout() const { return mMonitorLayout; }
    OTabletImageResizer* tabletResizer() const { return mTabletResizer.get(); }

private:
    std::array<std::int32_t, 12> ReadTabletSize();

    QPointer<QWidget> mDimmedMonitorLayout;
    QPointer<QWidget> mMonitorFrame;
    QPointer<OMonitorLayoutView> mMonitorLayout;
    QPointer<QWidget> mWhichMonStepper;
    QPointer<OMapRelationship> mMapRelationship;
    std::unique_ptr<OTabletImageResizer> mTabletResizer;
    QRect mOriginalMonitorFrame;
};
