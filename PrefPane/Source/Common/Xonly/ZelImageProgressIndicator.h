// A level gauge drawn from pictures: the battery gauge.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QColor>
#include <QImage>
#include <QWidget>

/// Draws its background picture and, over it, a fill that grows from the left: a left piece,
/// a middle piece stretched to the level and a right piece, tinted in the primary colour, or in
/// the secondary colour while the value is below the threshold.
class ZelImageProgressIndicator : public QWidget, public OTranslatorEventHandler
{
    Q_OBJECT
public:
    explicit ZelImageProgressIndicator(QWidget* parent = nullptr);

    double minValue() const { return mMinimum; }
    double maxValue() const { return mMaximum; }
    double doubleValue() const { return mValue; }
    double secondaryThresholdValue() const { return mSecondaryThresholdValue; }
    void setMinValue(double minimum);
    void setMaxValue(double maximum);
    void setDoubleValue(double value);
    /// Only stored: it shows at the next redraw.
    void setSecondaryThresholdValue(double threshold) { mSecondaryThresholdValue = threshold; }

    void setBackgroundImage(const QImage& image);
    void setLeftFillImage(const QImage& image);
    void setRightFillImage(const QImage& image);
    void setMiddleFillImage(const QImage& image);
    void setPrimaryColor(const QColor& colour);
    void setSecondaryColor(const QColor& colour);

    /// Value: asks the view tree for a 32-bit value and shows it. Hide and show collapse and
    /// restore the gauge; it has no disabled state.
    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

    /// Draws the gauge as it looks now into painter over a size of the gauge's bounds.
    void Draw(QPainter& painter, QSize bounds) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double mMinimum = 0.0;
    double mMaximum = 100.0;
    double mSecondaryThresholdValue = -1.0;
    double mValue = 0.0;
    QImage mBackgroundImage;
    QImage mLeftFillImage;
    QImage mRightFillImage;
    QImage mMiddleFillImage;
    QColor mPrimaryColor = Qt::green;
    QColor mSecondaryColor = Qt::red;
};
