// The keystroke editor's text view: it records key presses instead of taking text.
#include "PrefPane/Source/Common/Xonly/OKeystrokeTextField.h"

#include <QKeyEvent>

OKeystrokeTextField::OKeystrokeTextField(QWidget* parent) : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    setTabChangesFocus(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

bool OKeystrokeTextField::event(QEvent* event)
{
    // Every key combination is a key press to record, never a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride)
    {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void OKeystrokeTextField::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!mKeyDown)
        return;
    const bool was = mAllowTextChanges;
    mAllowTextChanges = true;
    mKeyDown(event);
    mAllowTextChanges = was;
}

void OKeystrokeTextField::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

void OKeystrokeTextField::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
}

bool OKeystrokeTextField::canInsertFromMimeData(const QMimeData* /*source*/) const
{
    return false;
}

void OKeystrokeTextField::insertFromMimeData(const QMimeData* source)
{
    if (mAllowTextChanges)
        QPlainTextEdit::insertFromMimeData(source);
}

void OKeystrokeTextField::contextMenuEvent(QContextMenuEvent* event)
{
    // No cut, paste or undo: the text is made only from key presses.
    event->accept();
}

bool OKeystrokeTextField::focusNextPrevChild(bool /*next*/)
{
    return false;
}
