// A numeric text field coupled to a slider or spin box.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QLineEdit>
#include <QPointer>
#include <cstdint>

/// A text field for a whole number that passes every value through its associated control
/// (a slider or a spin box), so the control's limits apply, and sends its action while the
/// user types.
class NumberTextField : public QLineEdit, public OTranslatorEventHandler
{
    Q_OBJECT
public:
    explicit NumberTextField(QWidget* parent = nullptr);

    QWidget* associatedControl() const { return mAssociatedControl.data(); }
    /// control: a QAbstractSlider or QSpinBox, or none. The field follows the control's
    /// changes from then on.
    void setAssociatedControl(QWidget* control);

    /// Sets the associated control to value, takes the value back from it and shows that.
    void setIntValue(std::int32_t value);
    /// The number shown (after the associated control's limits).
    std::int32_t intValue() const { return mValue; }

    void setErrorState() { mError = true; }
    void clearErrorState() { mError = false; }
    bool getErrorState() const { return mError; }

    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

signals:
    /// The user changed the number: the dispatcher passes intValue() in.
    void numberAction();

private:
    /// value passed through the associated control's limits.
    std::int32_t ThroughAssociatedControl(std::int32_t value) const;
    void TextEdited(const QString& text);
    void ShowValue();

    QPointer<QWidget> mAssociatedControl;
    QMetaObject::Connection mFollowConnection;
    std::int32_t mValue = 0;
    bool mError = false;
};
