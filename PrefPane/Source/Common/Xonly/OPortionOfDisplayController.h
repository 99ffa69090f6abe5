// The sheet of the portion of the screen (dialog 2400).
#pragma once

#include "PrefPane/Source/Common/Xonly/ODragHandlesCtrl.h"
#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"

#include <QLabel>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <array>
#include <memory>

class OPortionNumberBoxes;

/// The user chooses the part of the screens a tool maps to: by typing its four sides, by
/// dragging the rectangle over the picture of the screens, or by clicking its two corners
/// directly on the screens.
class OPortionOfDisplayController : public OKolvoWindowController
{
    Q_OBJECT
public:
    /// Where a click-to-define attempt ended.
    struct SCorners
    {
        bool taken = false;   ///< the rectangle was taken
        QRectF rect;          ///< (first x, first y, width, height) when taken
        QString messageKey;   ///< the complaint shown, empty for none
    };
    static constexpr double kSmallestClickedSide = 72.0;

    OPortionOfDisplayController(std::unique_ptr<QDialog> window, std::int32_t tag);
    ~OPortionOfDisplayController() override;

    void initialWindowSetup() override;
    void sheetDidEnd(int returnCode, OTabletPrefPaneBase* sender) override;

    /// The screens changed: fit the bezel and the allowed area again.
    void monitorLayoutDidChange();
    /// Lets the user click the two corners on the screens.
    void defineScreenAreaAction();

    /// The screen limits (top, left, bottom, right) of the desktop d: each side truncated to a
    /// whole number, bottom and right one beyond the last pixel.
    static std::array<std::int32_t, 4> ScreenLimits(const QRectF& d);
    /// The result of the corners first and second (global display coordinates).
    static SCorners EvaluateCorners(QPoint first, QPoint second);

    ODragHandlesCtrl* dragHandles() const { return mDragHandles; }
    OMonitorLayoutView* monitorLayout() const { return mMonitorLayout; }
    QLabel* messageBox() const { return mMessageBox; }
    QWidget* monitorFrame() const { return mMonitorFrame; }

private:
    void ShowMessage(const QString& key);

    QPointer<QWidget> mMonitorFrame;
    QPointer<OMonitorLayoutView> mMonitorLayout;
    QPointer<ODragHandlesCtrl> mDragHandles;
    QPointer<QLabel> mMessageBox;
    QRect mOriginalMonitorFrame;
    std::unique_ptr<OPortionNumberBoxes> mBoxes;
    QMetaObject::Connection mLayoutObservation;
};
