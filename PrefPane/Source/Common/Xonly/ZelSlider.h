// A slider that hides and shows another widget in its place.
#pragma once

#include <QSlider>

/// A slider whose hide and show act on its hiding target (a box holding it and its labels)
/// when one is set.
class ZelSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ZelSlider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}

    QWidget* hidingTarget() const;
    void setHidingTarget(QWidget* target);
};
