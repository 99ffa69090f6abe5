// The keystroke editor and the keystroke-name editor: real key events on the real dialogs
// loaded from the bundle's interface files, with a view tree that keeps the meta strings.
#include "PrefPane/Source/Common/Xonly/OKeystrokeController.h"
#include "PrefPane/Source/Common/Xonly/OKeystrokeNameController.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OWindowControllerFactory.h"
#include "tests/PrefPane/WindowTestSupport.h"
#include "tests/support/StEnvironmentVariable.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <array>
#include <gtest/gtest.h>
#include <map>

namespace
{
// Directory of the built bundle's resources, from which Load reads each dialog's interface file by
// appending its file name.
constexpr const char* kResources = PENVIA_BINARY_DIR "/Penvia.prefPane/Contents/Resources/";

// Pane handed to the controllers through HandleEventFromTranslator(kUpdateValue, &pane); its main
// window is whatever widget the fixture stores in window.
class CSheetPane : public OTabletPrefPaneBase
{
public:
    // Null until the fixture constructor points it at its own shown main window.
    QWidget* window = nullptr;
    QWidget* mainWindow() const override { return window; }
};

using MetaString = std::array<SMetaChar, kMetaStringLength>;

/// The meta characters up to the first all-zero one.
std::vector<SMetaChar> Used(const MetaString& meta)
{
    // MetaStringLength gives the count of used characters, cast to a signed difference for
    // iterator arithmetic; a buffer with no all-zero entry yields all kMetaStringLength entries,
    // as the full-keystroke test expects 64.
    return {meta.begin(), meta.begin() + static_cast<std::ptrdiff_t>(
                                             MetaStringLength(meta.data(), meta.size()))};
}

/// A dialog of the bundle with its controller, over a view tree that keeps meta strings by view
/// ID, on a shown main window.
class KeystrokeDialogs : public ::testing::Test
{
protected:
    // The window is set, sized and shown before any dialog is loaded, and the hook is installed
    // here so that every view-tree read and write of a controller lands in metas for the whole
    // test.
    KeystrokeDialogs()
    {
        pane.window = &mainWindow;
        mainWindow.resize(500, 400);
        mainWindow.show();
        pane.resumeTimers();
        // Only view IDs present in metas are served, and a null data pointer is refused; a get
        // copies the stored meta string out, a set copies it in and counts the write, and any
        // other event for a known ID is answered as handled without doing anything.
        env.top.hook = [this](SEvent* event) -> OSErr16
        {
            // An ID missing from metas, such as the one that receives apply and revert events,
            // falls through to kErrNotSupported.
            auto stored = metas.find(event->viewID);
            if (stored == metas.end() || event->eventData == nullptr)
                return kErrNotSupported;
            if (event->eventID == kEventGetValue)
                std::memcpy(event->eventData, stored->second.data(), kMetaStringBytes);
            else if (event->eventID == kEventSetValue)
            {
                std::memcpy(stored->second.data(), event->eventData, kMetaStringBytes);
                // Counting each set lets tests prove that Cancel writes nothing and OK writes
                // exactly once.
                ++setCount[event->viewID];
            }
            return kErrHandled;
        };
    }

    // Returns null, after a failed expectation, when the file does not load, its root is not a
    // QDialog, or the factory makes a controller of another type; callers assert on that result.
    template <typename T> std::unique_ptr<T> Load(const char* file)
    {
        // Designer plugins are switched off only while this guard lives, that is, for the duration
        // of this load.
        const StNoDesignerPlugins noDesignerPlugins;
        OUiLoader loader(&OUiLoader::LocalizedText);
        QString error;
        std::unique_ptr<QWidget> root(
            loader.LoadFile(QString::fromUtf8(kResources) + QLatin1String(file), nullptr, error));
        // EXPECT rather than ASSERT because a function returning a value cannot use ASSERT; the
        // loader's error text is attached to the failure.
        EXPECT_NE(root, nullptr) << error.toStdString();
        auto* dialog = qobject_cast<QDialog*>(root.get());
        if (dialog == nullptr)
            return nullptr;
        // Ownership passes from root to the factory's unique_ptr<QDialog> only after the cast
        // succeeded; on failure root still deletes the widget.
        root.release();
        std::unique_ptr<OKolvoWindowController> controller =
            OWindowControllerFactory::Make(std::unique_ptr<QDialog>(dialog),
                                           dialog->property("tag").toInt());
        auto* typed = dynamic_cast<T*>(controller.get());
        EXPECT_NE(typed, nullptr) << "the file names its controller class";
        // On a wrong type the controller stays owned here and is destroyed at scope end, so the
        // caller gets null and nothing leaks.
        if (typed != nullptr)
            controller.release();
        return std::unique_ptr<T>(typed);
    }

    static QPushButton* OkButton(QDialog* dialog)
    {
        // Finds the first button box under the dialog and returns its Ok button, the one that
        // commits the edit.
        return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }

    // The bundle's string tables give the key names.
    StEnvironmentVariable bundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    // The locale is fixed so the key names looked up in the string tables are the same on every
    // machine running the tests.
    StEnvironmentVariable language{"LC_ALL", "C"};
    StWindowTestEnvironment env;
    QWidget mainWindow;
    CSheetPane pane;
    // Only these three views are served; each starts all zero, which the editors read as an empty
    // keystroke or an empty name.
    std::map<EViewID, MetaString> metas{{2001, {}}, {2051, {}}, {2052, {}}};
    // Number of value writes per view ID; operator[] creates a zero entry for an ID that was never
    // written.
    std::map<EViewID, int> setCount;
};

class KeystrokeEditor : public KeystrokeDialogs
{
protected:
    // Each test gets a fresh controller for the keystroke dialog, and a missing text view ends the
    // test before any key is sent.
    void SetUp() override
    {
        editor = Load<OKeystrokeController>("Keystroke.ui");
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->textView(), nullptr);
    }
    void TearDown() override
    {
        // A dialog still open after a test is closed by cancelling, so no write or apply happens
        // during teardown.
        if (editor && editor->window()->isVisible())
            editor->cancelAction();
    }

    void Open()
    {
        // kUpdateValue opens the dialog and reads the current keystroke from view 2001 through the
        // hook.
        editor->HandleEventFromTranslator(kUpdateValue, &pane);
        ASSERT_TRUE(editor->window()->isVisible());
        // Activating the window and focusing the text view makes sent key events arrive as they
        // would while a user types.
        editor->window()->activateWindow();
        editor->textView()->setFocus();
    }

    // Key names are separated by spaces and a space follows the last one, which is why the tests
    // compare trimmed text.
    QString Shown() const { return editor->textView()->toPlainText(); }

    std::vector<SMetaChar> Recorded() const
    {
        // The buffer starts zeroed so Used stops right after the characters the controller copies
        // in.
        MetaString meta{};
        editor->getKeystroke(meta.data());
        return Used(meta);
    }

    /// Types a key into the text view as the keyboard would.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // keyClick sends both the press and the release to the text view.
        QTest::keyClick(editor->textView(), key, modifiers);
    }

    std::unique_ptr<OKeystrokeController> editor;
};

// One key press per row must yield exactly one meta character with the given modifiers, key code
// and character, and the shown name, without closing the dialog.
TEST_F(KeystrokeEditor, KeyPressesBecomeTheMetaCharactersAndTheNamesShown)
{
    struct SRow
    {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        SMetaChar stored;
        const char* shown;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // Modifier values follow from the rows: Ctrl+/ stores 2, Shift+1 stores 4, Alt+Up stores 8 and
    // Super+Q stores 16, so Ctrl+Shift+Z stores 2 + 4 = 6 and all four store 30; every function
    // key stores character 10 and differs only in key code.
    const SRow rows[] = {
        {"a letter", Qt::Key_A, none, {0, 0, 'a'}, "a"},
        {"Shift with a letter is the capital alone", Qt::Key_A, Qt::ShiftModifier, {0, 0, 'A'},
         "A"},
        {"Shift and Alt keep the unshifted letter", Qt::Key_A,
         Qt::ShiftModifier | Qt::AltModifier, {12, 0, 'a'}, "Alt+Shift+A"},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, {6, 6, 'z'},
         "Ctrl+Shift+Z"},
        {"Super is Command", Qt::Key_Q, Qt::MetaModifier, {16, 12, 'q'}, "Super+Q"},
        {"all four modifiers", Qt::Key_D,
         Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         {30, 2, 'd'}, "Super+Ctrl+Alt+Shift+D"},
        {"Shift+1 is the 1 key with Shift", Qt::Key_Exclam, Qt::ShiftModifier, {4, 18, '1'},
         "Shift+1"},
        {"a digit", Qt::Key_7, none, {0, 26, '7'}, "7"},
        {"punctuation", Qt::Key_Slash, Qt::ControlModifier, {2, 44, '/'}, "Ctrl+/"},
        {"F1", Qt::Key_F1, none, {0, 122, 10}, "F1"},
        {"F5", Qt::Key_F5, none, {0, 96, 10}, "F5"},
        {"Ctrl+F12", Qt::Key_F12, Qt::ControlModifier, {2, 111, 10}, "Ctrl+F12"},
        {"F15", Qt::Key_F15, none, {0, 113, 10}, "F15"},
        {"keypad 0", Qt::Key_0, keypad, {0, 82, '0'}, "Keypad 0"},
        {"keypad 9", Qt::Key_9, keypad, {0, 92, '9'}, "Keypad 9"},
        {"keypad *", Qt::Key_Asterisk, keypad, {0, 67, '*'}, "Keypad *"},
        {"keypad -", Qt::Key_Minus, keypad, {0, 78, '-'}, "Keypad -"},
        {"keypad Enter", Qt::Key_Enter, keypad, {0, 76, 3}, "Keypad Enter"},
        {"keypad Clear", Qt::Key_Clear, keypad, {0, 71, 27}, "Keypad Clear"},
        {"Return", Qt::Key_Return, none, {0, 36, 13}, "Return"},
        {"Tab", Qt::Key_Tab, none, {0, 48, 9}, "Tab"},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, {4, 48, 9}, "Shift+Tab"},
        {"Escape", Qt::Key_Escape, none, {0, 53, 27}, "Esc"},
        {"Backspace", Qt::Key_Backspace, none, {0, 51, 8}, "Backspace"},
        {"Delete", Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier, {10, 117, 127},
         "Ctrl+Alt+Delete"},
        {"Home", Qt::Key_Home, none, {0, 115, 1}, "Home"},
        {"End", Qt::Key_End, none, {0, 119, 4}, "End"},
        {"Page Up", Qt::Key_PageUp, none, {0, 116, 11}, "Page Up"},
        {"Page Down", Qt::Key_PageDown, Qt::ShiftModifier, {4, 121, 12}, "Shift+Page Down"},
        {"Left", Qt::Key_Left, none, {0, 123, 28}, "Left"},
        {"Right", Qt::Key_Right, none, {0, 124, 29}, "Right"},
        {"Down", Qt::Key_Down, none, {0, 125, 31}, "Down"},
        {"Up", Qt::Key_Up, Qt::AltModifier, {8, 126, 30}, "Alt+Up"},
        {"Space", Qt::Key_Space, Qt::ControlModifier, {2, 49, ' '}, "Ctrl+Space"},
    };
    Open();
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Clearing first means each recording holds only this row's press.
        editor->clearAction();
        Press(row.key, row.modifiers);
        const std::vector<SMetaChar> recorded = Recorded();
        // ASSERT stops the loop here so a missing or extra record is not indexed.
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].modifiers, row.stored.modifiers);
        EXPECT_EQ(recorded[0].keyCode, row.stored.keyCode);
        EXPECT_EQ(recorded[0].character, row.stored.character);
        EXPECT_EQ(Shown().trimmed().toStdString(), row.shown);
        EXPECT_TRUE(editor->window()->isVisible()) << "no key ends the dialog";
    }
}

TEST_F(KeystrokeEditor, ModifierKeysAloneRecordNothingAndShortcutsOfTheWindowStayQuiet)
{
    // An application-wide Ctrl+Q action on the main window checks that the editor swallows
    // shortcuts instead of letting them fire.
    int quits = 0;
    auto* quit = new QAction(&mainWindow);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QAction::triggered, [&] { ++quits; });
    mainWindow.addAction(quit);
    Open();
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta,
                              Qt::Key_CapsLock, Qt::Key_AltGr})
    {
        // Only presses are sent, with Shift held, so the editor sees each modifier key on its own.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier);
        QApplication::sendEvent(editor->textView(), &press);
    }
    EXPECT_TRUE(Recorded().empty());
    // Modifier keys alone must neither record nor sound the alert.
    EXPECT_EQ(editor->alertCount(), 0) << "modifier keys alone are silent";
    // A key the layout does not know is refused with the alert sound, not dropped silently.
    for (const auto& [key, text] : {std::pair{Qt::Key_Adiaeresis, QStringLiteral("ä")},
                                    std::pair{Qt::Key_Print, QString()}})
    {
        // One key arrives with non-ASCII text and one with no text; each must add one alert and no
        // record, giving the count of 2 below.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor->textView(), &press);
    }
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(editor->alertCount(), 2);
    // Ctrl+Q must be recorded as a key press and must not trigger the action.
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 0) << "Ctrl+Q is recorded, not acted on";
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Shown().trimmed(), QStringLiteral("Ctrl+Q"));
}

TEST_F(KeystrokeEditor, OpensWithTheTreesKeystrokeAndWritesTheRecordingBackOnOK)
{
    // Set before Open so the dialog starts from this two-key keystroke.
    metas[2001][0] = {2, 8, 'c'};
    metas[2001][1] = {0, 36, 13};
    Open();
    EXPECT_EQ(Shown().trimmed(), QStringLiteral("Ctrl+C Return"));
    // A non-empty keystroke enables OK right away, and the caret starts after the last key.
    EXPECT_TRUE(OkButton(editor->window())->isEnabled());
    EXPECT_EQ(editor->textFieldCursor(), Shown().size()) << "the caret after the last key";

    Press(Qt::Key_V, Qt::ControlModifier);
    // Clearing the seen events leaves only what the OK click sends to be counted.
    env.top.seen.clear();
    OkButton(editor->window())->click();
    EXPECT_FALSE(editor->window()->isVisible());
    // OK writes the keystroke once and sends one apply for view 2000.
    EXPECT_EQ(setCount[2001], 1);
    EXPECT_EQ(env.top.Count(kEventApply, 2000), 1u);
    const std::vector<SMetaChar> stored = Used(metas[2001]);
    ASSERT_EQ(stored.size(), 3u);
    // The Ctrl+V press is appended after the two preset keys as {2, 9, 'v'}.
    EXPECT_EQ(stored[2], (SMetaChar{2, 9, 'v'}));
    // The entry after the third key stays empty, so the stored keystroke ends there.
    EXPECT_TRUE(metas[2001][3].IsEmpty());
}

TEST_F(KeystrokeEditor, CancelWritesNothingAndReverts)
{
    Open();
    Press(Qt::Key_X);
    env.top.seen.clear();
    // Cancel must send one revert, no apply and no write to 2001.
    editor->cancelAction();
    EXPECT_EQ(setCount[2001], 0);
    EXPECT_EQ(env.top.Count(kEventRevert, 2000), 1u);
    EXPECT_EQ(env.top.Count(kEventApply, 2000), 0u);
}

TEST_F(KeystrokeEditor, AnEmptyKeystrokeOpensEmptyWithOKDisabledUntilAKeyIsPressed)
{
    Open();
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_FALSE(OkButton(editor->window())->isEnabled());
    Press(Qt::Key_Return);
    EXPECT_TRUE(OkButton(editor->window())->isEnabled());
    // The clear button empties both the shown text and the recording and disables OK again.
    editor->window()->findChild<QPushButton*>(QStringLiteral("mClearButton"))->click();
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(Recorded().empty());
    EXPECT_FALSE(OkButton(editor->window())->isEnabled());
}

TEST_F(KeystrokeEditor, TheSixtyFifthKeyPressBeepsAndChangesNothing)
{
    Open();
    // 64 presses fill every slot of the meta string.
    for (int i = 0; i < 64; ++i)
        Press(Qt::Key_B);
    const QString full = Shown();
    EXPECT_EQ(editor->alertCount(), 0);
    // The 65th press only sounds the alert; text and recording stay the same.
    Press(Qt::Key_C);
    EXPECT_EQ(editor->alertCount(), 1);
    EXPECT_EQ(Shown(), full);
    EXPECT_EQ(Recorded().size(), 64u);

    // The special menu is held to the same limit.
    auto* menu = editor->window()->findChild<QComboBox*>(QStringLiteral("mSpecialKeysMenu"));
    // Adding entry 5 from the special menu is refused with a second alert, and the menu stays on
    // its title.
    editor->addSpecialAction(5);
    EXPECT_EQ(editor->alertCount(), 2);
    EXPECT_EQ(menu->currentIndex(), 0);

    OkButton(editor->window())->click();
    // A full keystroke is written with no terminating empty entry, so its length is the whole
    // buffer.
    EXPECT_EQ(MetaStringLength(metas[2001].data(), kMetaStringLength), 64u)
        << "a full keystroke fills the buffer with no terminator";
}

// Each menu entry inserts its keystroke at the caret, and the menu returns to index 0 afterwards.
TEST_F(KeystrokeEditor, TheSpecialMenuInsertsItsKeystrokeAtTheCaret)
{
    struct SRow
    {
        int entry;
        std::vector<SMetaChar> inserted;
        const char* shown;
    };
    const SRow rows[] = {
        {0, {}, ""},
        {1, {{0, 122, 10}}, "F1"},
        {5, {{0, 96, 10}}, "F5"},
        {15, {{0, 113, 10}}, "F15"},
        {16, {{20, 20, '3'}}, "Super+Shift+3"},
        {17, {{22, 20, '3'}}, "Super+Ctrl+Shift+3"},
        {20, {{16, 48, 9}}, "Super+Tab"},
        {23, {{24, 2, 'd'}}, "Super+Alt+D"},
        {24, {}, ""},
    };
    Open();
    auto* menu = editor->window()->findChild<QComboBox*>(QStringLiteral("mSpecialKeysMenu"));
    ASSERT_NE(menu, nullptr);
    // The dialog's menu has 25 entries, a title at 0 followed by items up to 24.
    ASSERT_EQ(menu->count(), 25);
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.entry);
        editor->clearAction();
        menu->setCurrentIndex(row.entry);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so
        // the signal is emitted here by hand.
        emit menu->activated(row.entry);
        EXPECT_EQ(Recorded(), row.inserted);
        EXPECT_EQ(Shown().trimmed().toStdString(), row.shown);
        EXPECT_EQ(menu->currentIndex(), 0) << "the menu shows its title again";
        // Entries 0 and 24 insert nothing; every other entry's label must equal the name shown for
        // what it inserts.
        if (row.entry != 0 && row.entry != 24)
        {
            EXPECT_EQ(menu->itemText(row.entry).toStdString(), row.shown);
        }
    }
}

// After the three presses the text is "a Ctrl+C b " with "a " at 0 to 1, "Ctrl+C " at 2 to 8 and
// "b " at 9 to 10; a click snaps the caret to a key boundary.
TEST_F(KeystrokeEditor, TheCaretStandsOnlyBetweenWholeKeyPresses)
{
    Open();
    Press(Qt::Key_A);                        // "a "
    Press(Qt::Key_C, Qt::ControlModifier);   // "Ctrl+C "
    Press(Qt::Key_B);                        // "b "
    QPlainTextEdit* field = editor->textView();
    // Clicks one pixel right of the left edge of the cursor rectangle at position, so the click
    // lands on that character position.
    const auto clickAt = [&](int position)
    {
        QTextCursor cursor(field->document());
        cursor.setPosition(position);
        const QRect at = field->cursorRect(cursor);
        QTest::mouseClick(field->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(at.left() + 1, at.center().y()));
    };
    struct SRow
    {
        const char* what;
        int clicked;
        std::uint16_t records;
        std::uint16_t caret;
    };
    // Click 5 is inside Ctrl+C and snaps back to 2 with one key before it; click 9 is right after
    // "Ctrl+C " with two keys before it; 11 is the end with all three.
    const SRow rows[] = {
        {"in the middle of Ctrl+C: before it", 5, 1, 2},
        {"at the end of Ctrl+C: after it", 9, 2, 9},
        {"at the start", 0, 0, 0},
        {"at the end", 11, 3, 11},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        clickAt(row.clicked);
        // metaLengthCursor counts the key presses before the caret, textFieldCursor is the caret's
        // character position.
        EXPECT_EQ(editor->metaLengthCursor(), row.records);
        EXPECT_EQ(editor->textFieldCursor(), row.caret);
        EXPECT_EQ(field->textCursor().position(), row.caret);
        EXPECT_FALSE(field->textCursor().hasSelection());
    }

    // A key pressed after a click in the middle goes in before that key press.
    clickAt(5);
    // The caret snapped to 2, so x goes in as the second record, before Ctrl+C.
    Press(Qt::Key_X);
    EXPECT_EQ(Shown().trimmed(), QStringLiteral("a x Ctrl+C b"));
    EXPECT_EQ(Recorded()[1], (SMetaChar{0, 7, 'x'}));

    // A dragged selection leaves only a caret.
    QTextCursor selecting(field->document());
    // Positions 3 to 8 lie inside "Ctrl+C "; the field must drop the selection and leave a caret
    // at 2, the start of that key press.
    selecting.setPosition(3);
    selecting.setPosition(8, QTextCursor::KeepAnchor);
    field->setTextCursor(selecting);
    EXPECT_FALSE(field->textCursor().hasSelection());
    EXPECT_EQ(field->textCursor().position(), 2);
}

TEST_F(KeystrokeEditor, DeleteRemovesTheKeyPressBeforeTheCaretAndBeepsAtTheStart)
{
    Open();
    auto* remove = editor->window()->findChild<QPushButton*>(QStringLiteral("mDeleteButton"));
    ASSERT_NE(remove, nullptr);
    // With nothing recorded, delete neither removes anything nor beeps.
    remove->click();
    EXPECT_EQ(editor->alertCount(), 0) << "nothing held: nothing happens";
    Press(Qt::Key_A);
    Press(Qt::Key_C, Qt::ControlModifier);
    Press(Qt::Key_F3);
    // With the caret at the end, delete removes the last press, F3.
    remove->click();
    EXPECT_EQ(Shown().trimmed(), QStringLiteral("a Ctrl+C"));
    EXPECT_EQ(Recorded().size(), 2u);

    QTextCursor cursor = editor->textView()->textCursor();
    // Position 2 is right after "a ", so the next delete removes a, leaving the caret before
    // Ctrl+C with zero presses before it.
    cursor.setPosition(2); // between a and Ctrl+C
    editor->textView()->setTextCursor(cursor);
    remove->click();
    EXPECT_EQ(Shown().trimmed(), QStringLiteral("Ctrl+C"));
    EXPECT_EQ(Recorded(), (std::vector<SMetaChar>{{2, 8, 'c'}}));
    EXPECT_EQ(editor->metaLengthCursor(), 0);
    // Delete with the caret before the first press beeps and keeps the recording.
    remove->click();
    EXPECT_EQ(editor->alertCount(), 1) << "the caret before the first key press";
    EXPECT_EQ(Recorded().size(), 1u);
}

TEST_F(KeystrokeEditor, KeysNotInTheTableAreShownByCodeNeverHidden)
{
    // Each entry is {modifiers, key code, character}; key code 106 has a name but no character,
    // and the second entry has a character but no key code.
    metas[2001][0] = {0, 106, 0}; // a key with no name and no character
    metas[2001][1] = {2, 0, 'k'}; // plain text with Ctrl
    Open();
    EXPECT_EQ(Shown().trimmed(), QStringLiteral("F16 Ctrl+K"));
    // Changed while the dialog is open; cancelling writes nothing back, so reopening reads code
    // 200, which has no name and is shown as "Key 200".
    metas[2001][0] = {0, 200, 0};
    editor->cancelAction();
    Open();
    EXPECT_EQ(Shown().trimmed(), QStringLiteral("Key 200 Ctrl+K"));
}

TEST_F(KeystrokeEditor, PastingDropsAndTypingCannotChangeTheText)
{
    Open();
    Press(Qt::Key_A);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    // Typed characters are recorded as key presses, one name each.
    QTest::keyClicks(editor->textView(), "xy");
    EXPECT_EQ(Shown().trimmed(), QStringLiteral("a x y")) << "typed text is recorded as keys";
    // Paste must leave both the text and the three records unchanged.
    editor->textView()->paste();
    EXPECT_EQ(Shown().trimmed(), QStringLiteral("a x y"));
    EXPECT_EQ(Recorded().size(), 3u);
}

class KeystrokeNameEditor : public KeystrokeDialogs
{
protected:
    void SetUp() override
    {
        editor = Load<OKeystrokeNameController>("KeystrokeName.ui");
        ASSERT_NE(editor, nullptr);
        // Looks the field up under its object name exactly as spelled in the interface file.
        field = editor->window()->findChild<QLineEdit*>(QStringLiteral("mTextKeystokeNameField"));
        ASSERT_NE(field, nullptr);
    }
    void TearDown() override
    {
        if (editor && editor->window()->isVisible())
            editor->cancelAction();
    }

    std::unique_ptr<OKeystrokeNameController> editor;
    QLineEdit* field = nullptr;
};

TEST_F(KeystrokeNameEditor, ShowsTheKeystrokeAndItsNameAndWritesTheNameOnOK)
{
    metas[2052][0] = {6, 6, 'z'};
    // View 2052 holds the keystroke shown read-only and view 2051 the editable name.
    CharStringIntoMetaString("Redo", metas[2051].data());
    // Opens the dialog, which reads both views through the hook.
    editor->HandleEventFromTranslator(kUpdateValue, &pane);
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("Ctrl+Shift+Z"));
    EXPECT_EQ(field->text(), QStringLiteral("Redo"));
    field->selectAll();
    // "R" replaces the selected old name.
    QTest::keyClicks(field, "R");
    // QTest types ASCII only; the rest comes as a keyboard layout's text would.
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QStringLiteral("ü"), Qt::NoModifier);
    QTest::keyClicks(field, "ckg");
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QStringLiteral("ä"), Qt::NoModifier);
    QTest::keyClicks(field, "ngig");
    OkButton(editor->window())->click();
    // Zeroed so the converted name is terminated even if the conversion writes fewer bytes.
    char name[kMetaStringLength] = {};
    MetaStringIntoCharString(metas[2051].data(), name);
    EXPECT_STREQ(name, "Rückgängig");
    // Only the name view is written on OK.
    EXPECT_EQ(setCount[2052], 0) << "the keystroke itself is never written";
}

TEST_F(KeystrokeNameEditor, OKNeedsANameWithMoreThanBlanks)
{
    editor->HandleEventFromTranslator(kUpdateValue, &pane);
    QPushButton* ok = OkButton(editor->window());
    EXPECT_FALSE(ok->isEnabled());
    // Spaces and a tab alone leave OK disabled.
    QTest::keyClicks(field, "  \t ");
    EXPECT_FALSE(ok->isEnabled());
    // Any character other than a blank enables OK.
    QTest::keyClicks(field, "x");
    EXPECT_TRUE(ok->isEnabled());
}

TEST_F(KeystrokeNameEditor, ALongNameIsCutAtAWholeCharacterAndReadsBack)
{
    editor->HandleEventFromTranslator(kUpdateValue, &pane);
    // 62 ASCII bytes and then a two-byte letter: 64 bytes, one too many.
    field->setText(QString(62, u'n') + QStringLiteral("ä"));
    OkButton(editor->window())->click();
    char name[kMetaStringLength] = {};
    MetaStringIntoCharString(metas[2051].data(), name);
    EXPECT_EQ(std::string(name), std::string(62, 'n'));

    // Reopening reads the stored name back, showing that the cut text decodes to the same 62
    // characters.
    editor->HandleEventFromTranslator(kUpdateValue, &pane);
    EXPECT_EQ(field->text(), QString(62, u'n'));
}

TEST(KeystrokeNameText, UndecodableBytesFallBackToTheJapaneseEncoding)
{
    TestApplication();
    EXPECT_EQ(OKeystrokeNameController::NameText("Copy"), QStringLiteral("Copy"));
    // Valid UTF-8 is decoded as UTF-8; only bytes that fail that decoding take the fallback.
    EXPECT_EQ(OKeystrokeNameController::NameText("\xC3\xA4"), QStringLiteral("ä"));
    // Shift JIS for a katakana word, not valid UTF-8.
    const QString japanese = OKeystrokeNameController::NameText("\x83\x52\x83\x73\x81\x5B");
    EXPECT_EQ(japanese, QStringLiteral("コピー"));
}
} // namespace
