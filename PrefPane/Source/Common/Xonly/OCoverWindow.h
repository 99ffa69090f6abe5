// A window over the whole desktop that takes the clicks of the click-to-define procedures.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class QEventLoop;

/// A borderless, 15 % black window above all others over the whole desktop (global display
/// coordinates), so that a click anywhere on any screen reaches it. WaitForInput runs the event
/// loop until a press or Escape arrives and answers it in global display coordinates; nothing
/// else reaches the pane meanwhile.
class OCoverWindow : public QWidget
{
    Q_OBJECT
public:
    enum EInput
    {
        kInputNone,   ///< the window went away without an answer
        kInputMouse,  ///< a press of a mouse or another pointing device that is no tablet tool
        kInputTablet, ///< a press of a tablet tool (pen, eraser, puck)
        kInputEscape,
    };
    struct SInput
    {
        EInput kind = kInputNone;
        QPoint global; ///< global display coordinates of a press
    };

    /// desktop: the area to cover, global display coordinates.
    explicit OCoverWindow(const QRect& desktop);
    ~OCoverWindow() override;

    /// Shows the window (if not yet shown) and waits for the next press or Escape.
    SInput WaitForInput();
    /// Whether the window is waiting (tests send their input then).
    bool isWaiting() const { return mpLoop != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Answer(EInput kind, QPointF virtualPosition);

    QEventLoop* mpLoop = nullptr;
    SInput mInput;
};
