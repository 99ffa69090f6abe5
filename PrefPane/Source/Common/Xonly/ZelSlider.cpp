// A slider that hides and shows another widget in its place.
#include "PrefPane/Source/Common/Xonly/ZelSlider.h"

#include <QVariant>

QWidget* ZelSlider::hidingTarget() const
{
    return qvariant_cast<QWidget*>(property("hidingTargetWidget"));
}

void ZelSlider::setHidingTarget(QWidget* target)
{
    setProperty("hidingTargetWidget", QVariant::fromValue(target));
}
