// The keystroke editor: records key presses from the keyboard into a meta string.
#include "PrefPane/Source/Common/Xonly/OKeystrokeController.h"

#include "PrefPane/Source/Common/Xonly/OKeystrokeTextField.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/UKeyCodes.h"
#include "views/SEvent.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

namespace
{
/// One meta character of the special keystrokes table, its modifiers high byte first.
struct SStoredMetaChar
{
    // The modifiers are split into two bytes; SpecialKeystroke joins them high byte first.
    std::uint8_t modifiersHigh;
    std::uint8_t modifiersLow;
    std::uint8_t keyCode;
    std::uint8_t character;
};

/// The special keystrokes by entry: the menu's title, F1 to F15, the screen-picture, window
/// cycling and dock keystrokes, and nothing. At most one meta character each.
constexpr SStoredMetaChar kSpecialKeystrokeToMetaStringMapping[] = {
    {0, 0, 0, 0},
    {0, 0, 122, 10},
    {0, 0, 120, 10},
    {0, 0, 99, 10},
    {0, 0, 118, 10},
    {0, 0, 96, 10},
    {0, 0, 97, 10},
    {0, 0, 98, 10},
    {0, 0, 100, 10},
    {0, 0, 101, 10},
    {0, 0, 109, 10},
    {0, 0, 103, 10},
    {0, 0, 111, 10},
    {0, 0, 105, 10},
    {0, 0, 107, 10},
    {0, 0, 113, 10},
    {0, kModCommand | kModShift, 20, '3'},
    {0, kModCommand | kModShift | kModControl, 20, '3'},
    {0, kModCommand | kModShift, 21, '4'},
    {0, kModCommand | kModShift | kModControl, 21, '4'},
    {0, kModCommand, 48, 9},
    {0, kModCommand, 50, '`'},
    {0, kModCommand | kModShift, 50, '`'},
    {0, kModCommand | kModOption, 2, 'd'},
    {0, 0, 0, 0},
};
// Keeps the table and the menu's entry count in step: a row added without raising
// kSpecialKeystrokeCount does not compile.
static_assert(std::size(kSpecialKeystrokeToMetaStringMapping) ==
              OKeystrokeController::kSpecialKeystrokeCount);

QString Localized(const char* key)
{
    return OUiLoader::LocalizedText(QString::fromLatin1(key));
}
} // namespace

OKeystrokeController::OKeystrokeController(std::unique_ptr<QDialog> window, std::int32_t tag)
    : OKeystrokeBaseController(std::move(window), tag)
{
    // Room for the most key presses a meta string holds, the limit keyDown and addSpecialAction
    // enforce.
    mMetaLengthData.reserve(kMetaStringLength);
    QDialog* dialog = this->window();
    // Each control is looked up in the loaded dialog and may be missing; every later use checks
    // its pointer first.
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        mOKButton = buttons->button(QDialogButtonBox::Ok);
    mDeleteButton = dialog->findChild<QPushButton*>(QStringLiteral("mDeleteButton"));
    mClearButton = dialog->findChild<QPushButton*>(QStringLiteral("mClearButton"));
    mSpecialMenu = dialog->findChild<QComboBox*>(QStringLiteral("mSpecialKeysMenu"));
    if (mTextKeystrokeView)
    {
        // Key presses reach keyDown through the text view, which records nothing itself; caret and
        // selection moves go to SelectionDidChange, which snaps the caret back between whole key
        // presses.
        mTextKeystrokeView->setKeyDownHandler([this](QKeyEvent* event) { keyDown(event); });
        connect(mTextKeystrokeView.data(), &QPlainTextEdit::cursorPositionChanged, this,
                &OKeystrokeController::SelectionDidChange);
        connect(mTextKeystrokeView.data(), &QPlainTextEdit::selectionChanged, this,
                &OKeystrokeController::SelectionDidChange);
        connect(mTextKeystrokeView.data(), &QPlainTextEdit::textChanged, this,
                &OKeystrokeController::textDidChange);
    }
    if (mDeleteButton)
        connect(mDeleteButton.data(), &QPushButton::clicked, this,
                &OKeystrokeController::deleteAction);
    if (mClearButton)
        connect(mClearButton.data(), &QPushButton::clicked, this,
                &OKeystrokeController::clearAction);
    if (mSpecialMenu)
    {
        FillSpecialMenu();
        // Each item's data is its table entry, so the title item, with data 0, adds nothing.
        connect(mSpecialMenu.data(), &QComboBox::activated, this,
                [this](int index)
                { addSpecialAction(mSpecialMenu->itemData(index).toInt()); });
    }
}

void OKeystrokeController::FillSpecialMenu()
{
    // Signals are blocked so that rebuilding and resetting the menu does not act as a choice.
    const QSignalBlocker blocker(mSpecialMenu.data());
    mSpecialMenu->clear();
    mSpecialMenu->addItem(Localized("Special keystrokes title"), 0);
    // Entry 0 is the title, so the table's entries are listed from 1.
    for (std::size_t entry = 1; entry < kSpecialKeystrokeCount; ++entry)
    {
        const std::vector<SMetaChar> keys = SpecialKeystroke(entry);
        QString title;
        for (const SMetaChar& meta : keys)
            title += DisplayText(meta);
        // Trimming drops the space DisplayText puts after each press; an all-zero row, such as the
        // last, is listed under the "none" title.
        title = title.trimmed();
        if (title.isEmpty())
            title = Localized("Special keystroke none");
        mSpecialMenu->addItem(title, static_cast<int>(entry));
    }
    mSpecialMenu->setCurrentIndex(0);
}

std::vector<SMetaChar> OKeystrokeController::SpecialKeystroke(std::size_t entry)
{
    std::vector<SMetaChar> keys;
    if (entry >= kSpecialKeystrokeCount)
        return keys;
    const SStoredMetaChar& stored = kSpecialKeystrokeToMetaStringMapping[entry];
    // Joins the stored bytes: high 1 and low 2 would give modifiers 258.
    const SMetaChar meta{
        static_cast<std::uint16_t>((stored.modifiersHigh << 8) | stored.modifiersLow),
        stored.keyCode, stored.character};
    // An all-zero row yields no key press, so choosing it adds nothing.
    if (!meta.IsEmpty())
        keys.push_back(meta);
    return keys;
}

void OKeystrokeController::initialWindowSetup()
{
    OKeystrokeBaseController::initialWindowSetup();
    // The zeroed buffer ends a shorter value at its first all-zero entry.
    SMetaChar buffer[kMetaStringLength] = {};
    Send(kEventGetValue, kViewKeystroke, buffer);
    // setKeystroke clears first, so the editor holds exactly the stored value.
    setKeystroke(buffer);
    if (mSpecialMenu)
    {
        const QSignalBlocker blocker(mSpecialMenu.data());
        mSpecialMenu->setCurrentIndex(0);
    }
    // Called directly so that OK matches the loaded text even when no text change was signalled.
    textDidChange();
    if (mTextKeystrokeView)
        mTextKeystrokeView->setFocus();
}

void OKeystrokeController::performSet()
{
    // Entries after the recorded ones stay all-zero and mark where the string ends.
    SMetaChar buffer[kMetaStringLength] = {};
    getKeystroke(buffer);
    Send(kEventSetValue, kViewKeystroke, buffer);
}

void OKeystrokeController::keyDown(QKeyEvent* event)
{
    // Only presses are recorded; other key event types are passed over.
    if (event->type() != QEvent::KeyPress)
        return;
    UKeyCodes::SKey key;
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    // A modifier key alone is no key press; a key the layout does not know is refused audibly.
    if (UKeyCodes::IsModifierKey(event->key()))
        return;
    if (!UKeyCodes::FromQtKey(event->key(), keypad, key))
    {
        Alert();
        return;
    }
    // A full string refuses further presses with an alert rather than dropping a recorded one.
    if (mMetaLengthData.size() >= kMetaStringLength)
    {
        Alert();
        return;
    }
    std::uint32_t flags = HostFlagsFromQt(event->modifiers());
    // Qt reports Shift+Tab as a key of its own; it is Tab with Shift.
    if (event->key() == Qt::Key_Backtab)
        flags |= kHostShift;
    // The keypad bit may be in flags, but no modifier is made from it.
    std::uint16_t modifiers = getKolvoModifiersFromApple(flags);
    std::uint8_t character = key.character;
    // Shift with a letter is stored as the capital letter alone.
    if (flags == kHostShift && character >= 'a' && character <= 'z')
    {
        // Only Shift with nothing else counts: Shift+a is stored as 'A' with no modifiers, while
        // Control+Shift+a keeps both modifiers and 'a'.
        character = static_cast<std::uint8_t>(character - 'a' + 'A');
        modifiers = kModNone;
    }
    pushKeystroke(SMetaChar{modifiers, key.keyCode, character});
}

void OKeystrokeController::pushKeystroke(const SMetaChar& meta)
{
    if (!mTextKeystrokeView)
        return;
    const QString text = DisplayText(meta);
    // The record index is clamped, so a cursor past the end appends.
    const auto position = std::min<std::size_t>(mMetaLengthCursor, mMetaLengthData.size());
    // Records and text stay in step: record i takes exactly displayLength characters, after those
    // of the records before it.
    mMetaLengthData.insert(mMetaLengthData.begin() + static_cast<std::ptrdiff_t>(position),
                           CMetaChar{meta, static_cast<std::uint8_t>(text.size())});
    {
        // mPlacingCaret is raised so that the cursor moves caused by the insertion are not snapped
        // by SelectionDidChange; the old value is restored for nested calls.
        const StAllowTextChanges allow(mTextKeystrokeView.data());
        const bool wasPlacing = mPlacingCaret;
        mPlacingCaret = true;
        QTextCursor cursor = mTextKeystrokeView->textCursor();
        // Inserts at the text offset that belongs to the record cursor.
        cursor.setPosition(mTextFieldCursor);
        cursor.insertText(text);
        mTextKeystrokeView->setTextCursor(cursor);
        mPlacingCaret = wasPlacing;
    }
    // The caret now ends the inserted text, a record boundary, so both cursors advance: a
    // 2-character press inserted at 0/0 leaves them at 1/2.
    PlaceCaret(mTextKeystrokeView->textCursor().position());
}

void OKeystrokeController::setKeystroke(const SMetaChar* meta)
{
    // Clearing first makes this a replacement; a null string leaves the editor empty.
    clearAction();
    if (meta == nullptr)
        return;
    for (std::size_t i = 0; i < kMetaStringLength && !meta[i].IsEmpty(); ++i)
        pushKeystroke(meta[i]);
}

void OKeystrokeController::getKeystroke(SMetaChar* out) const
{
    // Copies at most kMetaStringLength records; the later entries of out are left as the caller
    // set them.
    const std::size_t count = std::min(mMetaLengthData.size(), kMetaStringLength);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = mMetaLengthData[i].meta;
}

void OKeystrokeController::deleteAction()
{
    if (mMetaLengthData.empty() || !mTextKeystrokeView)
        return;
    // At the start nothing lies before the caret, so the delete is refused audibly.
    if (mMetaLengthCursor == 0 || mTextFieldCursor == 0)
    {
        Alert();
        return;
    }
    const CMetaChar& before = mMetaLengthData[mMetaLengthCursor - 1u];
    // The record before the caret starts displayLength characters back: with records of 2 and 7
    // characters and the caret at 2/9, the selection spans 2 to 9.
    const int start = mTextFieldCursor - before.displayLength;
    QTextCursor cursor = mTextKeystrokeView->textCursor();
    // Snapping is off while the selection is set, or SelectionDidChange would collapse it to its
    // start.
    mAllowAnySelection = true;
    cursor.setPosition(start);
    cursor.setPosition(mTextFieldCursor, QTextCursor::KeepAnchor);
    mTextKeystrokeView->setTextCursor(cursor);
    mAllowAnySelection = false;
    // The record goes before its text, so when the caret is placed the records already match the
    // shorter text; in the example the cursors end at 1/2.
    mMetaLengthData.erase(mMetaLengthData.begin() + (mMetaLengthCursor - 1));
    {
        const StAllowTextChanges allow(mTextKeystrokeView.data());
        mPlacingCaret = true;
        cursor.removeSelectedText();
        mTextKeystrokeView->setTextCursor(cursor);
        mPlacingCaret = false;
    }
    PlaceCaret(mTextKeystrokeView->textCursor().position());
}

void OKeystrokeController::clearAction()
{
    // Both cursors go back to the start even without a text view, so they never point past the
    // emptied records.
    mMetaLengthData.clear();
    mMetaLengthCursor = 0;
    mTextFieldCursor = 0;
    if (!mTextKeystrokeView)
        return;
    const StAllowTextChanges allow(mTextKeystrokeView.data());
    // Clearing the text moves the caret; the flag keeps SelectionDidChange from acting on that
    // move.
    mPlacingCaret = true;
    mTextKeystrokeView->clear();
    mPlacingCaret = false;
}

void OKeystrokeController::addSpecialAction(int entry)
{
    // Entry 0, the menu's title, adds nothing but still resets the menu and the focus.
    if (entry > 0)
        for (const SMetaChar& meta : SpecialKeystroke(static_cast<std::size_t>(entry)))
        {
            // Each press is checked against the limit; once the string is full the rest of the
            // entry is dropped after one alert.
            if (mMetaLengthData.size() >= kMetaStringLength)
            {
                Alert();
                break;
            }
            pushKeystroke(meta);
        }
    if (mSpecialMenu)
    {
        // Back to the title, so the menu shows it between choices.
        const QSignalBlocker blocker(mSpecialMenu.data());
        mSpecialMenu->setCurrentIndex(0);
    }
    // The menu took the focus; recording goes on in the text view.
    if (mTextKeystrokeView)
        mTextKeystrokeView->setFocus();
}

void OKeystrokeController::textDidChange()
{
    if (!mOKButton || !mTextKeystrokeView)
        return;
    // OK is enabled exactly while the text is not empty; the state is only set when it differs.
    const bool enable = !mTextKeystrokeView->document()->isEmpty();
    if (mOKButton->isEnabled() != enable)
        mOKButton->setEnabled(enable);
}

void OKeystrokeController::SelectionDidChange()
{
    // Caret moves the editor makes itself, and the selection deleteAction sets, are left alone.
    if (mAllowAnySelection || mPlacingCaret || !mTextKeystrokeView)
        return;
    // A selection collapses to the boundary at or before its start, so no part of a key press
    // stays selected.
    PlaceCaret(mTextKeystrokeView->textCursor().selectionStart());
}

void OKeystrokeController::PlaceCaret(int position)
{
    // Walks the records while the next whole one still ends at or before position: lengths 2 and 7
    // with position 5 stop after the first, giving cursors 1 and 2, and a position past the text
    // gives the end.
    std::size_t passed = 0;
    int sum = 0;
    while (passed < mMetaLengthData.size() &&
           sum + mMetaLengthData[passed].displayLength <= position)
        sum += mMetaLengthData[passed++].displayLength;
    mMetaLengthCursor = static_cast<std::uint16_t>(passed);
    mTextFieldCursor = static_cast<std::uint16_t>(sum);
    if (!mTextKeystrokeView)
        return;
    QTextCursor cursor = mTextKeystrokeView->textCursor();
    // The caret is only set when a selection exists or it is off the boundary, so a caret already
    // in place is not set again.
    if (cursor.hasSelection() || cursor.position() != sum)
    {
        mPlacingCaret = true;
        cursor.setPosition(sum);
        mTextKeystrokeView->setTextCursor(cursor);
        mPlacingCaret = false;
    }
}
