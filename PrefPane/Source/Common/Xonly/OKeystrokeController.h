// The keystroke editor: records key presses from the keyboard into a meta string.
#pragma once

#include "PrefPane/Source/Common/Xonly/OKeystrokeBaseController.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <vector>

class QKeyEvent;

/// One recorded key press and the number of characters it takes in the editor's text.
struct CMetaChar
{
    SMetaChar meta;
    std::uint8_t displayLength = 0;
};

/// The sheet of view 2000. It reads the keystroke of view 2001 when it opens, records key
/// presses while its text view has the focus (at most 64), lets the caret stand only between
/// whole key presses, deletes the one before the caret, clears, adds built-in special
/// keystrokes, and writes the keystroke back to view 2001 on OK.
class OKeystrokeController : public OKeystrokeBaseController
{
    Q_OBJECT
public:
    static constexpr std::uint32_t kViewKeystroke = 2001;
    static constexpr std::size_t kSpecialKeystrokeCount = 25;

    OKeystrokeController(std::unique_ptr<QDialog> window, std::int32_t tag);

    void initialWindowSetup() override;
    void performSet() override;

    /// Records a key press of the host.
    void keyDown(QKeyEvent* event);
    /// Inserts meta at the caret.
    void pushKeystroke(const SMetaChar& meta);
    /// Replaces everything with the meta string, up to its first all-zero meta character.
    void setKeystroke(const SMetaChar* meta);
    /// Copies the recorded key presses into out, 64 meta characters the caller cleared.
    void getKeystroke(SMetaChar* out) const;
    void deleteAction();
    void clearAction();
    /// Inserts the special keystroke of that entry (0 to 24) at the caret.
    void addSpecialAction(int entry);
    /// Enables OK while the text holds anything.
    void textDidChange();

    /// The built-in special keystroke of entry, up to 64 meta characters in native order.
    static std::vector<SMetaChar> SpecialKeystroke(std::size_t entry);

    const std::vector<CMetaChar>& records() const { return mMetaLengthData; }
    std::uint16_t metaLengthCursor() const { return mMetaLengthCursor; }
    std::uint16_t textFieldCursor() const { return mTextFieldCursor; }

private:
    /// Puts the caret between whole key presses after the text view's selection changed.
    void SelectionDidChange();
    /// The caret at the record boundary at or before position; the cursors follow it.
    void PlaceCaret(int position);
    void FillSpecialMenu();

    QPointer<QPushButton> mOKButton;
    QPointer<QPushButton> mDeleteButton;
    QPointer<QPushButton> mClearButton;
    QPointer<QComboBox> mSpecialMenu;
    std::vector<CMetaChar> mMetaLengthData;
    std::uint16_t mMetaLengthCursor = 0;
    std::uint16_t mTextFieldCursor = 0;
    bool mAllowAnySelection = false;
    /// Set while the editor moves the caret itself, so its own moves are not judged again.
    bool mPlacingCaret = false;
};
