// The keystroke editor's text view: it records key presses instead of taking text.
#pragma once

#include <QPlainTextEdit>
#include <functional>

class QKeyEvent;

/// A text view that hands every key press, shortcuts and Tab, Return and Escape included, to its
/// delegate and never changes its text from the keyboard, the clipboard or a drop; only the
/// editor writes into it, with mAllowTextChanges set.
class OKeystrokeTextField : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit OKeystrokeTextField(QWidget* parent = nullptr);

    /// Who records the key presses.
    void setKeyDownHandler(std::function<void(QKeyEvent*)> handler)
    {
        mKeyDown = std::move(handler);
    }
    bool allowTextChanges() const { return mAllowTextChanges; }
    void setAllowTextChanges(bool allow) { mAllowTextChanges = allow; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool mAllowTextChanges = false;
    std::function<void(QKeyEvent*)> mKeyDown;
};

/// Sets the text view's mAllowTextChanges for its life and restores what it was.
class StAllowTextChanges
{
public:
    explicit StAllowTextChanges(OKeystrokeTextField* field)
        : mField(field), mWas(field != nullptr && field->allowTextChanges())
    {
        if (mField != nullptr)
            mField->setAllowTextChanges(true);
    }
    ~StAllowTextChanges()
    {
        if (mField != nullptr)
            mField->setAllowTextChanges(mWas);
    }
    StAllowTextChanges(const StAllowTextChanges&) = delete;
    StAllowTextChanges& operator=(const StAllowTextChanges&) = delete;

private:
    OKeystrokeTextField* mField;
    bool mWas;
};
