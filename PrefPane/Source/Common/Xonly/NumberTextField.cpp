// A numeric text field coupled to a slider or spin box.
#include "PrefPane/Source/Common/Xonly/NumberTextField.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "views/EUpdateEvent.h"

#include <QAbstractSlider>
#include <QIntValidator>
#include <QSignalBlocker>
#include <QSpinBox>

NumberTextField::NumberTextField(QWidget* parent) : QLineEdit(parent)
{
    // The validator is parented to the field and goes with it. It passes partial text such as a
    // lone minus sign, which toInt rejects in TextEdited.
    setValidator(new QIntValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &NumberTextField::TextEdited);
    // At the end of an edit the field shows the number it sent, limits applied.
    connect(this, &QLineEdit::editingFinished, this, &NumberTextField::ShowValue);
}

void NumberTextField::setAssociatedControl(QWidget* control)
{
    // The old control's connection goes first, so the field never follows two controls;
    // disconnecting an empty connection does nothing.
    disconnect(mFollowConnection);
    mAssociatedControl = control;
    // Only a slider or spin box is followed. Any other widget is stored but not followed, and
    // ThroughAssociatedControl passes values through it unchanged.
    if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        mFollowConnection = connect(slider, &QAbstractSlider::valueChanged, this,
                                    [this](int value)
                                    {
                                        // A move of the control updates the field without
                                        // numberAction, which only TextEdited emits.
                                        mValue = value;
                                        ShowValue();
                                    });
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        mFollowConnection = connect(spin, &QSpinBox::valueChanged, this,
                                    [this](int value)
                                    {
                                        mValue = value;
                                        ShowValue();
                                    });
}

std::int32_t NumberTextField::ThroughAssociatedControl(std::int32_t value) const
{
    if (auto* slider = qobject_cast<QAbstractSlider*>(mAssociatedControl.data()))
    {
        // Blocking signals keeps this setValue from running the follow lambda back into the field.
        // The control still clamps: a 0 to 100 slider given 150 reads back 100.
        const QSignalBlocker blocker(slider);
        slider->setValue(value);
        return slider->value();
    }
    if (auto* spin = qobject_cast<QSpinBox*>(mAssociatedControl.data()))
    {
        const QSignalBlocker blocker(spin);
        spin->setValue(value);
        return spin->value();
    }
    return value;
}

void NumberTextField::setIntValue(std::int32_t value)
{
    mValue = ThroughAssociatedControl(value);
    ShowValue();
}

void NumberTextField::ShowValue()
{
    const QString text = QString::number(mValue);
    // The text is set only when it differs, so an unchanged number leaves the text and cursor as
    // they are.
    if (this->text() != text)
        setText(text);
}

void NumberTextField::TextEdited(const QString& text)
{
    bool ok = false;
    const int typed = text.toInt(&ok);
    if (!ok)
        return;
    // The text stays as typed while the user types; the value sent is the control's.
    mValue = ThroughAssociatedControl(typed);
    // In the error state the value still follows the typing, but no action is sent.
    if (!mError)
        emit numberAction();
}

void NumberTextField::HandleEventFromTranslator(std::int32_t update,
                                                OTabletPrefPaneBase* /*sender*/)
{
    QWidget* associated = mAssociatedControl.data();
    switch (update)
    {
    case kUpdateValue:
        // The number comes from the view tree and passes through the control's limits before it is
        // shown.
        setIntValue(OControlAdapters::AskForInt(this));
        break;
    case kUpdateHide:
    case kUpdateShow:
        // Hiding and showing apply to the associated control as well. Only showing enables both,
        // and hiding leaves their enabled state as it was.
        setVisible(update == kUpdateShow);
        if (associated != nullptr)
            associated->setVisible(update == kUpdateShow);
        if (update == kUpdateShow)
        {
            setEnabled(true);
            if (associated != nullptr)
                associated->setEnabled(true);
        }
        break;
    // Any update not named here is ignored.
    case kUpdateDisable:
        setEnabled(false);
        if (associated != nullptr)
            associated->setEnabled(false);
        break;
    default:
        break;
    }
}
