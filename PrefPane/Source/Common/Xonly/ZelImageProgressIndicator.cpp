// A level gauge drawn from pictures: the battery gauge.
#include "PrefPane/Source/Common/Xonly/ZelImageProgressIndicator.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "views/EUpdateEvent.h"

#include <QPainter>
#include <cmath>

namespace
{
/// The fill pictures are tinted at this opacity.
constexpr double kTintAlpha = 0.5;
} // namespace

ZelImageProgressIndicator::ZelImageProgressIndicator(QWidget* parent) : QWidget(parent)
{
    // Parts that the pictures do not cover show what lies behind the widget.
    setAttribute(Qt::WA_TranslucentBackground);
}

void ZelImageProgressIndicator::setMinValue(double minimum)
{
    mMinimum = minimum;
    update();
}

void ZelImageProgressIndicator::setMaxValue(double maximum)
{
    mMaximum = maximum;
    update();
}

void ZelImageProgressIndicator::setDoubleValue(double value)
{
    mValue = value;
    update();
}

void ZelImageProgressIndicator::setBackgroundImage(const QImage& image)
{
    mBackgroundImage = image;
    // sizeHint follows the background's size, so layouts must be told to ask again.
    updateGeometry();
    update();
}

void ZelImageProgressIndicator::setLeftFillImage(const QImage& image)
{
    mLeftFillImage = image;
    update();
}

void ZelImageProgressIndicator::setRightFillImage(const QImage& image)
{
    mRightFillImage = image;
    update();
}

void ZelImageProgressIndicator::setMiddleFillImage(const QImage& image)
{
    mMiddleFillImage = image;
    update();
}

void ZelImageProgressIndicator::setPrimaryColor(const QColor& colour)
{
    mPrimaryColor = colour;
    update();
}

void ZelImageProgressIndicator::setSecondaryColor(const QColor& colour)
{
    mSecondaryColor = colour;
    update();
}

QSize ZelImageProgressIndicator::sizeHint() const
{
    return mBackgroundImage.isNull() ? QSize(64, 24) : mBackgroundImage.size();
}

void ZelImageProgressIndicator::HandleEventFromTranslator(std::int32_t update,
                                                          OTabletPrefPaneBase* /*sender*/)
{
    // The int from AskForInt is widened to double.
    if (update == kUpdateValue)
        setDoubleValue(OControlAdapters::AskForInt(this));
    else
        OControlAdapters::HandleVisibility(this, update, false);
}

void ZelImageProgressIndicator::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    Draw(painter, size());
}

void ZelImageProgressIndicator::Draw(QPainter& painter, QSize bounds) const
{
    // The background is stretched over the whole bounds.
    if (!mBackgroundImage.isNull())
        painter.drawImage(QRect(QPoint(0, 0), bounds), mBackgroundImage);
    // The fill needs all three pieces and a range that is not inverted; otherwise only the
    // background shows.
    if (mLeftFillImage.isNull() || mMiddleFillImage.isNull() || mRightFillImage.isNull() ||
        mMinimum > mMaximum)
        return;
    double fraction = 1.0;
    // With a zero-width range, the gauge is full only when the value equals the bounds exactly,
    // and empty otherwise.
    if (mMinimum == mMaximum)
    {
        if (mValue != mMinimum)
            return;
    }
    else
    {
        // Example: min 0, max 100, value 25 gives 0.25; values above max are clamped to 1. The
        // negated test also rejects NaN and values at or below min.
        fraction = std::min((mValue - mMinimum) / (mMaximum - mMinimum), 1.0);
        if (!(fraction > 0.0))
            return;
    }
    // With the default threshold of -1, values of -1 and above use the primary colour.
    QColor colour = mSecondaryThresholdValue > mValue ? mSecondaryColor : mPrimaryColor;
    if (!colour.isValid())
        colour = mPrimaryColor.isValid() ? mPrimaryColor : QColor(Qt::black);
    const QImage left = OImageResources::imageTintedFrom(mLeftFillImage, colour, kTintAlpha);
    const QImage middle = OImageResources::imageTintedFrom(mMiddleFillImage, colour, kTintAlpha);
    const QImage right = OImageResources::imageTintedFrom(mRightFillImage, colour, kTintAlpha);
    if (left.isNull() || middle.isNull() || right.isNull())
        return;
    const int leftWidth = mLeftFillImage.width();
    // The end pieces keep their natural widths. Example: width 100 with ends 6 and 6 leaves 88; a
    // fraction of 0.25 floors to a fill of 22.
    const int room = bounds.width() - (leftWidth + mRightFillImage.width());
    if (room <= 0)
        return;
    const int fillLength = static_cast<int>(std::floor(room * fraction));
    if (fillLength <= 0)
        return;
    const int height = bounds.height();
    painter.drawImage(QRect(0, 0, leftWidth, height), left);
    painter.drawImage(QRect(leftWidth, 0, fillLength, height), middle);
    // The right piece follows the end of the fill, not the widget's right edge; all pieces stretch
    // to the full height.
    painter.drawImage(QRect(leftWidth + fillLength, 0, mRightFillImage.width(), height), right);
}
