// A window over the whole desktop that takes the clicks of the click-to-define procedures.
#include "PrefPane/Source/Common/Xonly/OCoverWindow.h"

#include "PrefPane/Source/Common/Xonly/TabletEvents.h"
#include "PrefPane/Source/Common/Xonly/UActiveDisplays.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>


OCoverWindow::OCoverWindow(const QRect& desktop)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(QRect(UActiveDisplays::VirtualFromGlobal(desktop.topLeft()), desktop.size()));
}

OCoverWindow::~OCoverWindow()
{
    if (mpLoop != nullptr)
        mpLoop->exit();
}

OCoverWindow::SInput OCoverWindow::WaitForInput()
{
    if (!isVisible())
    {
        show();
        raise();
        activateWindow();
    }
    setFocus();
    // Escape must reach the window whichever window the desktop gave the keyboard to.
    grabKeyboard();
    mInput = SInput{};
    QEventLoop loop;
    mpLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    mpLoop = nullptr;
    releaseKeyboard();
    return mInput;
}

void OCoverWindow::Answer(EInput kind, QPointF virtualPosition)
{
    if (mpLoop == nullptr)
        return;
    mInput.kind = kind;
    mInput.global = UActiveDisplays::GlobalFromVirtual(virtualPosition.toPoint());
    mpLoop->exit();
}

void OCoverWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 38));
}

void OCoverWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A press made by a tablet tool carries the tablet's readings; any other is a mouse's.
    Answer(TabletEvents(event).zelIsTabletPointerEvent() ? kInputTablet : kInputMouse,
           event->globalPosition());
}

void OCoverWindow::tabletEvent(QTabletEvent* event)
{
    // Taken here, so that no mouse press is made from it as well.
    event->accept();
    if (event->type() == QEvent::TabletPress && TabletEvents(event).zelIsTabletPointerEvent())
        Answer(kInputTablet, event->globalPosition());
}

void OCoverWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        Answer(kInputEscape, QPointF());
    event->accept();
}

void OCoverWindow::closeEvent(QCloseEvent* event)
{
    if (mpLoop != nullptr)
        mpLoop->exit();
    QWidget::closeEvent(event);
}
