// How each kind of control shows a view's updates.
#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "PrefPane/Source/Common/Xonly/UUnlistedValue.h"
#include "link/CStringManager.h"
#include "views/CEventTranslator.h"
#include "views/EUpdateEvent.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <cstring>
#include <functional>

namespace
{
/// Calls the tree's get-value for control's tag with buffer; the tree's result.
std::uint16_t AskForValue(const QObject* control, void* buffer)
{
    // Without a translator the buffer is left untouched, so callers get their zero-initialised
    // values.
    CEventTranslator* translator = CEventTranslator::Instance();
    if (translator == nullptr)
        return kErrGeneric;
    const std::int32_t tag = GetTagForObject(control);
    return translator->EventHandler(kEventGetValue, static_cast<std::uint32_t>(tag), buffer);
}

void UpdateButton(QWidget* widget, std::int32_t update)
{
    // The static_cast relies on the dispatch table, which calls this only for a widget that
    // matched Is<QAbstractButton>; the same holds for the casts in the other Update functions.
    auto* button = static_cast<QAbstractButton*>(widget);
    // Every update other than kUpdateValue goes to HandleVisibility, and its result is dropped.
    if (update != kUpdateValue)
        return void(OControlAdapters::HandleVisibility(widget, update, true));
    const std::int32_t value = OControlAdapters::AskForInt(button);
    if (button->isCheckable())
    {
        // Signals are blocked, so setChecked's toggled reaches no listener while the tree's value
        // is shown. A button that is not checkable asks for the value but shows nothing.
        const QSignalBlocker blocker(button);
        button->setChecked(value != 0);
    }
}

void UpdateSlider(QWidget* widget, std::int32_t update)
{
    auto* slider = static_cast<QAbstractSlider*>(widget);
    if (update != kUpdateValue)
        return void(OControlAdapters::HandleVisibility(widget, update, true));
    const std::int32_t value = OControlAdapters::AskForInt(slider);
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
}

void UpdateSpinBox(QWidget* widget, std::int32_t update)
{
    auto* spin = static_cast<QSpinBox*>(widget);
    if (update != kUpdateValue)
        return void(OControlAdapters::HandleVisibility(widget, update, true));
    const std::int32_t value = OControlAdapters::AskForInt(spin);
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
}

void UpdatePopUp(QWidget* widget, std::int32_t update)
{
    auto* popup = static_cast<QComboBox*>(widget);
    if (update != kUpdateValue)
        return void(OControlAdapters::HandleVisibility(widget, update, true));
    std::uint16_t result = kNoErr;
    const std::int32_t value = OControlAdapters::AskForInt(popup, &result);
    if (popup->property("pullsDown").toBool())
    {
        // A pull-down's first item is its title, shown whenever no other item is chosen.
        const QSignalBlocker blocker(popup);
        // findData returns -1 for a value no item carries, and max turns that into 0, the title.
        // For example, value 7 with no item for 7 shows the title.
        popup->setCurrentIndex(std::max(0, popup->findData(value)));
        return;
    }
    // Showing a value never writes one: a value no item carries shows as an entry of its own.
    if (result == kNoErr || result == kErrHandled)
        UUnlistedValue::Select(popup, value);
}

void UpdateLineEdit(QWidget* widget, std::int32_t update)
{
    auto* field = static_cast<QLineEdit*>(widget);
    if (update != kUpdateValue)
        return void(OControlAdapters::HandleVisibility(widget, update, true));
    // The field tells its listeners about the new text (textChanged), as an edit would; its
    // action is tied to the end of an edit, so this sends nothing to the tree.
    field->setText(OControlAdapters::AskForText(field));
}

void UpdateLabel(QWidget* widget, std::int32_t update)
{
    auto* label = static_cast<QLabel*>(widget);
    if (update != kUpdateValue)
        return void(OControlAdapters::HandleVisibility(widget, update, true));
    label->setText(OControlAdapters::AskForText(label));
}

void UpdateProgressBar(QWidget* widget, std::int32_t update)
{
    auto* bar = static_cast<QProgressBar*>(widget);
    // Passing false means a disable update leaves a progress bar enabled.
    if (update != kUpdateValue)
        return void(OControlAdapters::HandleVisibility(widget, update, false));
    std::uint16_t result = kNoErr;
    const std::int32_t value = OControlAdapters::AskForInt(bar, &result);
    // A failed request shows as an indeterminate bar (busy), a good one as a level.
    if (result != kNoErr)
        return bar->setRange(0, 0);
    // After a failure the range is 0 to 0. A later good reading restores 0 to 100 only in that
    // case, so a range set elsewhere is kept. A value of 40 then shows as 40 percent.
    if (bar->maximum() == 0 && bar->minimum() == 0)
        bar->setRange(0, 100);
    bar->setValue(value);
}

void UpdatePlainView(QWidget* widget, std::int32_t update)
{
    // Plain widgets take only hide and show; value and disable updates are ignored.
    if (update == kUpdateHide || update == kUpdateShow)
        OControlAdapters::SetShown(widget, update == kUpdateShow);
}

/// The control kinds of plain Qt classes, most specific first.
struct SControlKind
{
    bool (*matches)(QWidget*);
    void (*update)(QWidget*, std::int32_t);
};

template <typename T> bool Is(QWidget* widget)
{
    return qobject_cast<T*>(widget) != nullptr;
}

// The first match wins. Every widget matches the last entry, so the loop in
// HandleEventFromTranslator always finds a kind for a widget, and a QDoubleSpinBox, which is not a
// QSpinBox, gets the plain-view handling.
constexpr SControlKind kControlKinds[] = {
    {Is<QComboBox>, UpdatePopUp},          {Is<QAbstractSlider>, UpdateSlider},
    {Is<QSpinBox>, UpdateSpinBox},         {Is<QAbstractButton>, UpdateButton},
    {Is<QLineEdit>, UpdateLineEdit},       {Is<QLabel>, UpdateLabel},
    {Is<QProgressBar>, UpdateProgressBar}, {Is<QWidget>, UpdatePlainView},
};
} // namespace

bool OControlAdapters::HandleEventFromTranslator(QObject* control, std::int32_t update,
                                                 OTabletPrefPaneBase* sender)
{
    if (control == nullptr)
        return false;
    // A control that is its own handler takes the update itself, even if it is also a kind listed
    // in the table.
    if (auto* handler = dynamic_cast<OTranslatorEventHandler*>(control))
    {
        handler->HandleEventFromTranslator(update, sender);
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(control);
    if (widget == nullptr)
        return false;
    for (const SControlKind& kind : kControlKinds)
        if (kind.matches(widget))
        {
            kind.update(widget, update);
            return true;
        }
    return false;
}

std::int32_t OControlAdapters::AskForInt(const QObject* control, std::uint16_t* result)
{
    // On a failed request the value is 0; the result tells the caller apart from a real 0.
    std::int32_t value = 0;
    const std::uint16_t answer = AskForValue(control, &value);
    if (result != nullptr)
        *result = answer;
    return value;
}

QString OControlAdapters::AskForText(const QObject* control)
{
    char text[CStringManager::kStringBufferSize] = {};
    AskForValue(control, text);
    // The last byte is forced to NUL, so strlen stays inside the buffer even when the tree fills
    // all of it.
    text[sizeof text - 1] = '\0';
    return QString::fromUtf8(text, static_cast<qsizetype>(std::strlen(text)));
}

std::array<std::int32_t, 4> OControlAdapters::AskForRect(const QObject* control)
{
    // If the tree writes nothing, all four values stay 0.
    std::array<std::int32_t, 4> rect{};
    AskForValue(control, rect.data());
    return rect;
}

void OControlAdapters::SendAction(QObject* control)
{
    // Each branch emits the control's own signal as a user action would, so its connected action
    // runs. A control of any other kind gets nothing.
    if (auto* popup = qobject_cast<QComboBox*>(control))
        emit popup->activated(popup->currentIndex());
    else if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        emit slider->valueChanged(slider->value());
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        emit button->clicked(button->isChecked());
    else if (auto* field = qobject_cast<QLineEdit*>(control))
        emit field->editingFinished();
}

QWidget* OControlAdapters::HidingTargetOf(QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    // The hidingTargetWidget property lets a control hide a container in its place. When the
    // property is missing or holds no widget, the control itself is used.
    const QVariant target = widget->property("hidingTargetWidget");
    if (auto* other = qvariant_cast<QWidget*>(target))
        return other;
    return widget;
}

void OControlAdapters::SetShown(QWidget* widget, bool shown)
{
    QWidget* target = HidingTargetOf(widget);
    if (target == nullptr)
        return;
    target->setVisible(shown);
    // A form row's caption goes with its control, unless the caption is a view of its own
    // (a label the tree greys or hides itself).
    if (QWidget* parent = target->parentWidget())
        for (const QFormLayout* form : parent->findChildren<QFormLayout*>())
            if (QWidget* caption = form->labelForField(target);
                caption != nullptr && GetTagForObject(caption) == 0)
                caption->setVisible(shown);
}

// kUpdateShow also re-enables the widget. kUpdateDisable returns true even when canDisable is
// false and the widget stays enabled; only other updates return false.
bool OControlAdapters::HandleVisibility(QWidget* widget, std::int32_t update, bool canDisable)
{
    switch (update)
    {
    case kUpdateHide:
        SetShown(widget, false);
        return true;
    case kUpdateShow:
        SetShown(widget, true);
        widget->setEnabled(true);
        return true;
    case kUpdateDisable:
        if (canDisable)
            widget->setEnabled(false);
        return true;
    default:
        return false;
    }
}
