// The window side of a dialog of the view tree: a sheet on the pane's window.
#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"

#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "views/CEventTranslator.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <algorithm>

namespace
{
/// The open and underlying dialogs, the top last.
std::vector<OKolvoWindowController*> gWindowControllerStack;
} // namespace

OKolvoWindowController::OKolvoWindowController(std::unique_ptr<QDialog> window, std::int32_t tag)
    : mTag(tag), mWindow(std::move(window))
{
    // Wiring happens once, here: the dialog's OK, Cancel and finished signals all reach this
    // controller from the start.
    AdoptWindow(mWindow.get());
}

void OKolvoWindowController::AdoptWindow(QDialog* window)
{
    window->setWindowModality(Qt::WindowModal);
    // getCurrentController reads this property back from the pane's active sheet, so a sheet's
    // controller is found without a separate table.
    window->setProperty("windowController", QVariant::fromValue<QObject*>(this));
    if (auto* buttons = window->findChild<QDialogButtonBox*>())
    {
        connect(buttons, &QDialogButtonBox::accepted, this, &OKolvoWindowController::okAction);
        connect(buttons, &QDialogButtonBox::rejected, this, &OKolvoWindowController::cancelAction);
    }
    // Every way the dialog ends (OK, Cancel, a replacement, closing) arrives at Finished, which
    // then calls the virtual sheetDidEnd.
    connect(window, &QDialog::finished, this, &OKolvoWindowController::Finished);
}

OKolvoWindowController::~OKolvoWindowController()
{
    // Removes every entry for this controller, wherever it sits, so getTopController never returns
    // a destroyed controller; stopping the timer keeps timeouts from reaching it.
    std::erase(gWindowControllerStack, this);
    StopRefreshTimer();
}

QString OKolvoWindowController::description() const
{
    return QStringLiteral("%1 tag %2").arg(QLatin1String(metaObject()->className())).arg(mTag);
}

void OKolvoWindowController::awakeFromNib()
{
    MasterDictionary::masterDictionary().addObject(this, mTag);
    // A dialog whose OK follows a view of the tree (enabled only while the view allows it)
    // names that view in okButtonTag; the OK of its button box carries the tag.
    bool ok = false;
    const int okTag = mWindow->property("okButtonTag").toInt(&ok);
    auto* buttons = mWindow->findChild<QDialogButtonBox*>();
    // okTag must parse as an int and lie above the unregistered range, and the dialog must have a
    // button box; otherwise the OK button gets no tag.
    if (!ok || okTag <= MasterDictionary::kHighestUnregisteredTag || buttons == nullptr)
        return;
    if (QPushButton* okButton = buttons->button(QDialogButtonBox::Ok))
    {
        // Tagged and registered under okTag, the OK button receives that view's updates, which
        // enable or disable it along with the view.
        SetTagForObject(okButton, okTag);
        MasterDictionary::masterDictionary().addObject(okButton, okTag);
    }
}

std::uint16_t OKolvoWindowController::Send(std::uint32_t eventID, std::uint32_t viewID, void* data)
{
    // The translator is looked up on first use and cached; if none exists, the event is dropped
    // with kErrGeneric.
    if (mpEventTranslator == nullptr)
        mpEventTranslator = CEventTranslator::Instance();
    if (mpEventTranslator == nullptr)
        return kErrGeneric;
    return mpEventTranslator->EventHandler(eventID, viewID, data);
}

void OKolvoWindowController::HandleEventFromTranslator(std::int32_t /*update*/,
                                                       OTabletPrefPaneBase* sender)
{
    if (mpEventTranslator == nullptr)
        mpEventTranslator = CEventTranslator::Instance();
    if (mpEventTranslator == nullptr)
        return;
    if (sender != nullptr)
        sender->pauseTimers();
    // Only one sheet is up on the pane's window, so the one showing is ended with kReturnReplaced.
    // mPendingCode is set first, so Finished takes kReturnReplaced whatever code QDialog reports.
    // Since 3 > kReturnClosed, the base sheetDidEnd keeps that controller on the stack.
    if (sender != nullptr && sender->currentActiveSheet() != nullptr)
    {
        QDialog* below = sender->currentActiveSheet();
        if (OKolvoWindowController* controller = getCurrentController(sender))
            controller->mPendingCode = kReturnReplaced;
        below->done(kReturnReplaced);
    }
    mSender = sender;
    // The refresh timer starts before the window check, so the branch below must stop it again
    // when nothing is shown.
    initialWindowSetup();
    QWidget* main = sender != nullptr ? sender->mainWindow() : nullptr;
    if (main == nullptr)
    {
        // Not shown: the tree is told at once, and the timers run again.
        StopRefreshTimer();
        // With no pane window, the tree reverts this dialog's values at once and the pause on the
        // pane's timers is undone.
        Send(kEventRevert, static_cast<std::uint32_t>(mTag));
        if (sender != nullptr)
            sender->resumeTimers();
        return;
    }
    QDialog* shown = window();
    // Qt::Sheet makes the dialog a sheet of the pane's main window. The reparenting is done only
    // when needed, because setParent hides a widget.
    if (shown->parentWidget() != main)
        shown->setParent(main, shown->windowFlags() | Qt::Sheet | Qt::Dialog);
    shown->setWindowModality(Qt::WindowModal);
    sender->setCurrentActiveSheet(shown);
    // pushSelf does nothing when the controller is already on the stack, as when ReopenTop brings
    // it back.
    pushSelf();
    // open() returns at once; the result comes later through finished.
    shown->open();
}

void OKolvoWindowController::initialWindowSetup()
{
    // Any earlier timer is stopped first, so a showing has a single timer; every 500 ms it asks
    // the tree to update all views, refreshing the dialog's controls.
    StopRefreshTimer();
    mRefreshTimer = std::make_unique<QTimer>();
    mRefreshTimer->setInterval(kRefreshIntervalMs);
    connect(mRefreshTimer.get(), &QTimer::timeout, this, &OKolvoWindowController::timerCallBack);
    mRefreshTimer->start();
}

void OKolvoWindowController::timerCallBack()
{
    Send(kEventUpdate, kViewAll);
}

void OKolvoWindowController::StopRefreshTimer()
{
    if (!mRefreshTimer)
        return;
    // deleteLater leaves the deletion to the event loop, so a timer stopped while its signal is
    // being delivered is not destroyed under it. mRefreshTimer is left null, which isRefreshing
    // reports.
    QTimer* timer = mRefreshTimer.release();
    timer->stop();
    timer->deleteLater();
}

void OKolvoWindowController::okAction()
{
    // An edit in progress is committed first: the focus leaves the field, which ends its edit.
    QDialog* shown = window();
    // Moving focus to the dialog ends an edit in the focused field. If the field still has focus
    // afterwards, OK does nothing and the sheet stays open.
    if (QWidget* focus = shown->focusWidget())
    {
        shown->setFocus();
        if (focus->hasFocus())
            return;
    }
    shown->done(kReturnOK);
}

void OKolvoWindowController::cancelAction()
{
    window()->done(kReturnCancel);
}

void OKolvoWindowController::Finished(int returnCode)
{
    // The pending code wins once and is then reset, so the next ending of this dialog uses the
    // reported code again.
    if (mPendingCode >= 0)
    {
        returnCode = mPendingCode;
        mPendingCode = -1;
    }
    OTabletPrefPaneBase* sender = mSender.data();
    // The pane's active sheet is cleared only when it is this window, so another sheet's entry is
    // never erased.
    if (sender != nullptr && sender->currentActiveSheet() == window())
        sender->setCurrentActiveSheet(nullptr);
    sheetDidEnd(returnCode, sender);
}

void OKolvoWindowController::OrderOut(OTabletPrefPaneBase* sender)
{
    window()->hide();
    if (sender != nullptr)
        sender->resumeTimers();
}

void OKolvoWindowController::ReopenTop(OTabletPrefPaneBase* sender)
{
    if (OKolvoWindowController* top = getTopController())
        top->HandleEventFromTranslator(0, sender);
}

void OKolvoWindowController::sheetDidEnd(int returnCode, OTabletPrefPaneBase* sender)
{
    StopRefreshTimer();
    // Codes 0 to 2 (Cancel, OK, Closed) end the dialog for good and pop it. A replacement (3)
    // stays on the stack; it is only hidden, with no revert or apply.
    if (returnCode <= kReturnClosed)
        popSelf();
    OrderOut(sender);
    if (returnCode > kReturnClosed)
        return;
    // Cancel reverts this dialog's values in the tree; OK lets a subclass write its values with
    // performSet before the apply. Closed does neither.
    if (returnCode == kReturnCancel)
        Send(kEventRevert, static_cast<std::uint32_t>(mTag));
    else if (returnCode == kReturnOK)
    {
        performSet();
        Send(kEventApply, static_cast<std::uint32_t>(mTag));
    }
    // The controller now on top, if any, is opened again, which restarts its timer and so refills
    // its controls.
    ReopenTop(sender);
}

void OKolvoWindowController::pushSelf()
{
    if (mIsOnStack)
        return;
    gWindowControllerStack.push_back(this);
    mIsOnStack = true;
}

void OKolvoWindowController::popSelf()
{
    if (!mIsOnStack)
        return;
    if (!gWindowControllerStack.empty())
        gWindowControllerStack.pop_back();
    mIsOnStack = false;
}

OKolvoWindowController* OKolvoWindowController::getTopController()
{
    return gWindowControllerStack.empty() ? nullptr : gWindowControllerStack.back();
}

OKolvoWindowController*
OKolvoWindowController::getCurrentController(const OTabletPrefPaneBase* pane)
{
    if (pane == nullptr || pane->currentActiveSheet() == nullptr)
        return nullptr;
    return qobject_cast<OKolvoWindowController*>(
        pane->currentActiveSheet()->property("windowController").value<QObject*>());
}

std::size_t OKolvoWindowController::stackDepth()
{
    return gWindowControllerStack.size();
}

void OOrderOutController::subAction(std::int32_t senderTag)
{
    // The pressed control's tag becomes the return code that sheetDidEnd reads: 1 applies, and
    // above 1000 it names a view to set.
    window()->done(senderTag);
}

void OOrderOutController::sheetDidEnd(int returnCode, OTabletPrefPaneBase* sender)
{
    StopRefreshTimer();
    OrderOut(sender);
    // Every code but OK reverts first. Example: a control tagged 1205 gives code 1205, so a
    // set-value goes to view 1205 and no sheet is reopened. Code 2 or 3 reverts and returns; 0
    // reverts and reopens the top.
    if (returnCode != kReturnOK)
    {
        Send(kEventRevert, static_cast<std::uint32_t>(mTag));
        if (returnCode > 1000)
        {
            Send(kEventSetValue, static_cast<std::uint32_t>(returnCode));
            return;
        }
        if (returnCode > kReturnClosed)
            return;
    }
    else
    {
        performSet();
        Send(kEventApply, static_cast<std::uint32_t>(mTag));
    }
    ReopenTop(sender);
}
