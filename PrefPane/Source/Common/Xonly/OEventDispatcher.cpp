// The target of the actions of an interface file's controls.
#include "PrefPane/Source/Common/Xonly/OEventDispatcher.h"

#include "PrefPane/Source/Common/Xonly/CMacOSXEventTranslator.h"
#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "PrefPane/Source/Common/Xonly/NumberTextField.h"
#include "PrefPane/Source/Common/Xonly/ODragHandlesCtrl.h"
#include "PrefPane/Source/Common/Xonly/OFunctionMenuButton.h"
#include "PrefPane/Source/Common/Xonly/OPopUpButtonList.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "PrefPane/Source/Common/Xonly/UUnlistedValue.h"
#include "PrefPane/Source/Common/Xonly/ZelMatrix.h"
#include "link/CUndoJournal.h"
#include "views/CEventTranslator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <cmath>
#include <cstring>

namespace
{
// The control's tag is the view ID of every event that this dispatcher sends for it, converted to
// the unsigned type that Send takes.
std::uint32_t TagOf(const QObject* control)
{
    return static_cast<std::uint32_t>(GetTagForObject(control));
}

/// The tag of the item that a pop-up shows as selected; 0 when none is selected.
std::int32_t SelectedItemTag(const QComboBox* popup)
{
    // An index of -1 means no selection and gives 0. Otherwise the current item's data is read as
    // an int.
    return popup->currentIndex() < 0 ? 0 : popup->currentData().toInt();
}

/// A closed pop-up chooses nothing while the user moves through it: the keys that would step its
/// selection (and send each entry passed as a choice, opening the dialogs of functions) open its
/// list instead, where the user chooses with a click or Return; the wheel scrolls what holds the
/// pop-up. True when the event is taken.
bool GuardClosedPopUp(QComboBox* popup, QEvent* event)
{
    // An editable pop-up keeps all its default key and wheel handling, because typing there edits
    // its text.
    if (popup->isEditable())
        return false;
    // The wheel goes to the pop-up's parent, so scrolling a page over a closed pop-up scrolls the
    // page. The event is taken even without a parent, so the wheel never steps the selection.
    if (event->type() == QEvent::Wheel)
    {
        if (QWidget* holder = popup->parentWidget())
            QCoreApplication::sendEvent(holder, event);
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key())
    {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // With Control held, these keys are not taken and reach the pop-up unchanged.
        if ((key->modifiers() & Qt::ControlModifier) != 0)
            return false;
        popup->showPopup();
        return true;
    default:
        break;
    }
    // Typing a title finds its entry in the open list.
    const QString text = key->text();
    // Empty or unprintable text, and keys with Control, Alt or Meta (shortcuts), pass through
    // untouched.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
        return false;
    popup->showPopup();
    // The search runs only when the list really became visible. Typing "P" opens the list and
    // moves to an entry whose title starts with P.
    if (QAbstractItemView* list = popup->view(); list != nullptr && list->isVisible())
        list->keyboardSearch(text);
    return true;
}

/// The reset event of the Default button carries this flag.
constexpr std::int32_t kResetAll = 1;
} // namespace

// The translator is taken once here and may be null, so each use below checks it first.
OEventDispatcher::OEventDispatcher(QObject* parent)
    : QObject(parent), mpEventTranslator(CEventTranslator::Instance())
{
}

bool OEventDispatcher::ConnectControl(QObject* control)
{
    // The "action" property picks the handler for buttons and pop-ups. "nullAction" counts as
    // connected but gets no connection.
    const QByteArray action = control->property("action").toByteArray();
    if (action == "nullAction")
        return true;
    if (auto* button = qobject_cast<QAbstractButton*>(control))
    {
        // The checks run in order: Default button, double-click button, checkable button, plain
        // button. A checkable button marked "buttonAction" sends no value.
        if (action == "defaultButtonAction")
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { defaultButtonAction(button); });
        else if (action == "doubleClickButtonAction")
        {
            // The filter passes double-clicks with a count of 2. The clicked signal passes 1,
            // which doubleClickButtonAction ignores, so a single click sends nothing.
            button->installEventFilter(this);
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { doubleClickButtonAction(button, 1); });
        }
        else if (button->isCheckable() && action != "buttonAction")
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { checkBoxAction(button); });
        else
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { buttonAction(button); });
        return true;
    }
    // Every combo box gets the closed pop-up guard, including the list kinds handled next.
    if (auto* popup = qobject_cast<QComboBox*>(control))
        popup->installEventFilter(this);
    // Lists, function menus among them, are matched before the plain combo box. A list then
    // reaches popupListAction instead of popupAction.
    if (auto* list = qobject_cast<OPopUpButtonList*>(control))
    {
        connect(list, &QComboBox::activated, this, [this, list] { popupListAction(list); });
        return true;
    }
    if (auto* popup = qobject_cast<QComboBox*>(control))
    {
        if (action == "popupTitleAction")
            connect(popup, &QComboBox::activated, this, [this, popup] { popupTitleAction(popup); });
        else
            connect(popup, &QComboBox::activated, this, [this, popup] { popupAction(popup); });
        return true;
    }
    if (auto* slider = qobject_cast<QAbstractSlider*>(control))
    {
        // valueChanged fires on every change of value, including each step while the user drags.
        connect(slider, &QAbstractSlider::valueChanged, this,
                [this, slider] { sliderAction(slider); });
        return true;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(control))
    {
        connect(spin, &QSpinBox::valueChanged, this, [this, spin] { stepperAction(spin); });
        return true;
    }
    if (auto* number = qobject_cast<NumberTextField*>(control))
    {
        connect(number, &NumberTextField::numberAction, this,
                [this, number] { stepperAction(number); });
        return true;
    }
    if (auto* field = qobject_cast<QLineEdit*>(control))
    {
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textAction(field); });
        return true;
    }
    if (auto* matrix = qobject_cast<ZelMatrix*>(control))
    {
        // Every cell triggers the same action, which reads the matrix's selected cell tag, not the
        // clicked cell's.
        for (QRadioButton* cell : matrix->cells())
            connect(cell, &QAbstractButton::clicked, this,
                    [this, matrix] { radioGroupAction(matrix); });
        return true;
    }
    if (auto* handles = qobject_cast<ODragHandlesCtrl*>(control))
    {
        connect(handles, &ODragHandlesCtrl::dragHandlesAction, this,
                [this, handles](const QRectF& rect) { dragHandlesAction(handles, rect); });
        return true;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(control))
    {
        // A click sends the row as a selection. A double click sends it as a kind request.
        connect(view, &QAbstractItemView::clicked, this, [this, view] { listClickAction(view); });
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this, view] { listDoubleClickAction(view); });
        return true;
    }
    // The caller learns that this kind has no action.
    return false;
}

bool OEventDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    // For pop-ups, the guard decides first, and events it does not take go on to the base filter.
    if (auto* popup = qobject_cast<QComboBox*>(watched))
        return GuardClosedPopUp(popup, event) || QObject::eventFilter(watched, event);
    // A watched double-click button acts on the double-click, and the event still goes on to the
    // button.
    if (event->type() == QEvent::MouseButtonDblClick)
        doubleClickButtonAction(watched, 2);
    return QObject::eventFilter(watched, event);
}

void OEventDispatcher::disableUpdates(QObject* sender)
{
    // Redrawing stops for the whole window and the driver timers pause. Whatever the event changes
    // then repaints once.
    if (auto* widget = qobject_cast<QWidget*>(sender))
        widget->window()->setUpdatesEnabled(false);
    CNotificationCenter::Instance().Post(kDriverPauseTimersNotification);
}

void OEventDispatcher::enableUpdates(QObject* sender)
{
    // This undoes disableUpdates in reverse order: timers resume before the window redraws.
    CNotificationCenter::Instance().Post(kDriverResumeTimersNotification);
    if (auto* widget = qobject_cast<QWidget*>(sender))
        widget->window()->setUpdatesEnabled(true);
}

void OEventDispatcher::Send(QObject* sender, std::uint32_t eventID, std::uint32_t viewID,
                            void* data)
{
    // A change by the user ends what an undo could put back (a Default button that resets
    // starts a record of its own).
    CUndoJournal::Instance().Forget();
    disableUpdates(sender);
    // Without a translator, updates are still paused and resumed and the journal still forgotten.
    if (mpEventTranslator != nullptr)
        mpEventTranslator->EventHandler(eventID, viewID, data);
    enableUpdates(sender);
}

void OEventDispatcher::nullAction(QObject* /*sender*/) {}

void OEventDispatcher::buttonAction(QObject* sender)
{
    Send(sender, kEventSetValue, TagOf(sender), nullptr);
}

void OEventDispatcher::doubleClickButtonAction(QObject* sender, int clickCount)
{
    if (clickCount >= 2)
        Send(sender, kEventSetValue, TagOf(sender), nullptr);
}

void OEventDispatcher::checkBoxAction(QObject* sender)
{
    auto* button = qobject_cast<QAbstractButton*>(sender);
    // A checked box sends 1 and an unchecked one sends 0. A sender that is not a button sends 0.
    std::int32_t value = button != nullptr && button->isChecked() ? 1 : 0;
    Send(sender, kEventSetValue, TagOf(sender), &value);
}

void OEventDispatcher::stepperAction(QObject* sender)
{
    std::int32_t value = 0;
    // The value is read from whichever kind sent the action. Any other kind sends 0.
    if (auto* spin = qobject_cast<QSpinBox*>(sender))
        value = spin->value();
    else if (auto* number = qobject_cast<NumberTextField*>(sender))
        value = number->intValue();
    else if (auto* slider = qobject_cast<QAbstractSlider*>(sender))
        value = slider->value();
    Send(sender, kEventSetValue, TagOf(sender), &value);
}

void OEventDispatcher::sliderAction(QObject* sender)
{
    auto* slider = qobject_cast<QAbstractSlider*>(sender);
    std::int32_t value = slider != nullptr ? slider->value() : 0;
    Send(sender, kEventSetValue, TagOf(sender), &value);
}

void OEventDispatcher::radioGroupAction(QObject* sender)
{
    auto* matrix = qobject_cast<ZelMatrix*>(sender);
    std::int32_t value = matrix != nullptr ? matrix->selectedCellTag() : 0;
    Send(sender, kEventSetValue, TagOf(sender), &value);
}

void OEventDispatcher::popupAction(QObject* sender)
{
    auto* popup = qobject_cast<QComboBox*>(sender);
    // The entry of a value no item carries is what the setting holds already.
    if (popup != nullptr && UUnlistedValue::IsUnlisted(popup, popup->currentIndex()))
        return;
    std::int32_t value = popup != nullptr ? SelectedItemTag(popup) : 0;
    Send(sender, kEventSetValue, TagOf(sender), &value);
}

void OEventDispatcher::popupListAction(QObject* sender)
{
    if (auto* menu = qobject_cast<OFunctionMenuButton*>(sender))
    {
        // No choice is sent when nothing is selected or when the unlisted entry is shown.
        if (!menu->SelectedCode())
            return;
        // A function menu takes the chosen code in a menu request of its own.
        CUndoJournal::Instance().Forget();
        disableUpdates(sender);
        menu->SendChoice();
        enableUpdates(sender);
        return;
    }
    auto* popup = qobject_cast<QComboBox*>(sender);
    // The item data is read as a pointer-sized row. It is 0 when no row is selected and is passed
    // by address in a selection request.
    std::uintptr_t row = popup != nullptr && popup->currentIndex() >= 0
                             ? static_cast<std::uintptr_t>(popup->currentData().toULongLong())
                             : 0;
    SListRequest request = SListRequest::ChildData(nullptr, kSubdataSelection, &row);
    Send(sender, kEventSetValue, TagOf(sender), &request);
}

void OEventDispatcher::popupTitleAction(QObject* sender)
{
    auto* popup = qobject_cast<QComboBox*>(sender);
    // The buffer is zeroed and one byte longer than the copy can fill, so it always ends with a
    // terminator.
    char title[kMaxTextBytes + 1] = {};
    if (popup != nullptr)
    {
        const QByteArray bytes = popup->currentText().toUtf8();
        std::memcpy(title, bytes.constData(),
                    std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), kMaxTextBytes));
    }
    Send(sender, kEventSetValue, TagOf(sender), title);
}

std::string OEventDispatcher::CutText(std::string_view text, std::size_t limit)
{
    // Text shorter than the limit is kept whole. With a limit of 255, a 300-byte ASCII text starts
    // at end 254, which is no continuation byte, so 254 bytes remain.
    if (text.size() < limit)
        return std::string(text);
    // Back to the start of the last character that began within the limit, and drop it too.
    std::size_t end = limit - 1;
    // Continuation bytes have the form 10xxxxxx. Take a two-byte "é" at bytes 253 and 254: end
    // falls from 254 to 253, so "é" is dropped whole and 253 bytes remain. The result is always
    // shorter than limit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

void OEventDispatcher::textAction(QObject* sender)
{
    auto* field = qobject_cast<QLineEdit*>(sender);
    if (field == nullptr)
        return;
    const QByteArray bytes = field->text().toUtf8();
    std::string text =
        CutText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // A std::string's data ends with a terminator, and text outlives the synchronous Send.
    Send(sender, kEventSetValue, TagOf(sender), text.data());
}

void OEventDispatcher::dragHandlesAction(QObject* sender, const QRectF& rect)
{
    // Truncation goes toward zero, so 2.9 gives 2 and -0.5 gives 0.
    const auto whole = [](double value) { return static_cast<std::int32_t>(std::trunc(value)); };
    // The order is top, left, bottom, right. For x 10.7, y 20.2, width 100 and height 50, this
    // gives {20, 10, 70, 110}.
    std::int32_t value[4] = {whole(rect.y()), whole(rect.x()), whole(rect.y() + rect.height()),
                             whole(rect.x() + rect.width())};
    Send(sender, kEventSetValue, TagOf(sender), value);
}

void OEventDispatcher::ListAction(QObject* sender, std::uintptr_t subData)
{
    auto* view = qobject_cast<QAbstractItemView*>(sender);
    // Nothing is sent when the view has no current row.
    if (view == nullptr || !view->currentIndex().isValid())
        return;
    std::int32_t rowTag = view->currentIndex().data(Qt::UserRole).toInt();
    // A row tag of 0 sends nothing.
    if (rowTag == 0)
        return;
    SListRequest request =
        SListRequest::ChildData(nullptr, static_cast<EItemSubdata>(subData), &rowTag);
    Send(sender, kEventSetValue, TagOf(sender), &request);
}

void OEventDispatcher::listClickAction(QObject* sender)
{
    ListAction(sender, kSubdataSelection);
}

void OEventDispatcher::listDoubleClickAction(QObject* sender)
{
    ListAction(sender, kSubdataKind);
}

void OEventDispatcher::defaultButtonAction(QObject* sender)
{
    disableUpdates(sender);
    if (mpEventTranslator != nullptr)
    {
        // The reset, apply and update run in one undo record that the user can take back. Unlike
        // Send, this does not forget the journal.
        const StUndoRecording recording;
        std::int32_t all = kResetAll;
        // The reset covers every view, with the flag that resets all settings. Apply then passes
        // the values on and update refreshes the controls.
        mpEventTranslator->EventHandler(kEventReset, kViewAll, &all);
        mpEventTranslator->EventHandler(kEventApply, kViewAll, nullptr);
        mpEventTranslator->EventHandler(kEventUpdate, kViewAll, nullptr);
    }
    enableUpdates(sender);
}

void OEventDispatcher::tabViewDidSelect(QObject* sender, std::int32_t identifier)
{
    disableUpdates(sender);
    if (mpEventTranslator != nullptr)
    {
        // The tab's identifier goes as a value to view 1150, then every view updates. This skips
        // Send, so the undo journal is kept.
        mpEventTranslator->EventHandler(kEventSetValue, 1150, &identifier);
        mpEventTranslator->EventHandler(kEventUpdate, kViewAll, nullptr);
    }
    enableUpdates(sender);
}
