// The sheet of the portion of the tablet (dialog 2450).
#pragma once

#include "PrefPane/Source/Common/Xonly/ODragHandlesCtrl.h"
#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <memory>

class OCoverWindow;
class OPortionNumberBoxes;
class OTabletImageResizer;

/// The user chooses the part of the tablet a tool maps to: by typing its four sides, by
/// dragging the rectangle over the picture of the tablet, or by clicking its two corners with
/// the pen on the tablet itself (clicks of any other pointing device are refused).
class OPortionOfTabletController : public OKolvoWindowController
{
    Q_OBJECT
public:
    /// Where a click-to-define attempt ended.
    struct SCorners
    {
        bool taken = false;
        QRectF rect;        ///< (first x, first y, width, height) in tablet counts when taken
        QString messageKey; ///< the complaint shown, empty for none
    };
    static constexpr std::uint32_t kDefaultSmallestSide = 2540;

    OPortionOfTabletController(std::unique_ptr<QDialog> window, std::int32_t tag);
    ~OPortionOfTabletController() override;

    void initialWindowSetup() override;
    /// Lets the user click the two corners with the pen.
    void defineTabletAreaAction();
    /// The result of the tablet corners first and second with the smallest side.
    static SCorners EvaluateCorners(QPoint first, QPoint second, std::uint32_t smallestSide);
    /// The tablet's size (x count, y count) from its size record.
    static QSizeF TabletCounts(const std::array<std::int32_t, 12>& record);

    ODragHandlesCtrl* dragHandles() const { return mDragHandles; }
    OTabletImageResizer* tabletImageResizer() const { return mTabletImageResizer.get(); }
    QLabel* messageBox() const { return mMessageBox; }
    /// The window taking the clicks while an attempt runs (tests send their clicks to it).
    OCoverWindow* coverWindow() const { return mpCover; }

private:
    /// Waits for a pen click on the cover: the pen's place on the tablet then.
    bool ReturnClickPoint(OCoverWindow& cover, QPoint& point);
    void ShowMessage(const QString& key);

    QPointer<ODragHandlesCtrl> mDragHandles;
    QPointer<QLabel> mTabletImage;
    QPointer<QLabel> mMessageBox;
    std::unique_ptr<OTabletImageResizer> mTabletImageResizer;
    std::unique_ptr<OPortionNumberBoxes> mBoxes;
    OCoverWindow* mpCover = nullptr;
};
