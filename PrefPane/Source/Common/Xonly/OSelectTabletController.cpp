// The select-tablet window: which of several compatible tablets the pane shows.
#include "PrefPane/Source/Common/Xonly/OSelectTabletController.h"

#include "PrefPane/Source/Common/Xonly/OPopUpButtonList.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"
#include "views/CEventTranslator.h"
#include "views/EUpdateEvent.h"
#include "views/SListRequest.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

OSelectTabletController::OSelectTabletController(std::unique_ptr<QDialog> window,
                                                 std::int32_t tag)
    : OKolvoWindowController(std::move(window), tag)
{
    // OK here ends a modal run; the base's apply and revert have no dialog of the tree to reach.
    if (auto* buttons = this->window()->findChild<QDialogButtonBox*>())
    {
        // Drops every connection from the button box to this controller, so the base's handlers no
        // longer run; only accepted is wired again, so a Cancel button would do nothing.
        disconnect(buttons, nullptr, this, nullptr);
        connect(buttons, &QDialogButtonBox::accepted, this,
                &OSelectTabletController::selectOkAction);
    }
    // Closing the window without OK would leave the pane with no tablet: it is not offered.
    this->window()->setWindowFlag(Qt::WindowCloseButtonHint, false);
    // Drops every connection from the dialog itself to this controller, so none of the base's
    // handlers for the dialog's own signals run during the modal run.
    disconnect(this->window(), nullptr, this, nullptr);
    // The filter lets eventFilter see Escape and close requests before the dialog acts on them.
    this->window()->installEventFilter(this);
}

bool OSelectTabletController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window())
    {
        // Swallowing Escape here keeps QDialog from turning it into reject.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        if (event->type() == QEvent::Close)
        {
            // Ignoring the close event keeps the window open, and returning true keeps the
            // dialog's own closeEvent from running.
            event->ignore();
            return true;
        }
    }
    return OKolvoWindowController::eventFilter(watched, event);
}

void OSelectTabletController::HandleEventFromTranslator(std::int32_t /*update*/,
                                                        OTabletPrefPaneBase* sender)
{
    // The translator is looked up lazily; without one, nothing is shown.
    if (mpEventTranslator == nullptr)
        mpEventTranslator = CEventTranslator::Instance();
    if (mpEventTranslator == nullptr)
        return;
    // Each pause here is matched by the resume after exec, so the refresh timer's count stays
    // balanced.
    if (sender != nullptr)
        sender->pauseTimers();
    QDialog* dialog = window();
    if (auto* list = dialog->findChild<OPopUpButtonList*>())
        list->HandleEventFromTranslator(kUpdateValue, sender);
    QWidget* main = sender != nullptr ? sender->mainWindow() : nullptr;
    // Passing the flags with Qt::Dialog keeps the dialog a separate window after reparenting, so
    // it can run window-modal on the pane.
    if (main != nullptr && dialog->parentWidget() != main)
        dialog->setParent(main, dialog->windowFlags() | Qt::Dialog);
    dialog->setWindowModality(main != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // exec returns only through done in selectOkAction, because Escape and closing are refused.
    dialog->exec();
    dialog->hide();
    if (sender != nullptr)
        sender->resumeTimers();
}

void OSelectTabletController::selectOkAction()
{
    if (auto* list = window()->findChild<OPopUpButtonList*>(); list != nullptr &&
                                                                 list->currentIndex() >= 0)
    {
        // row lives on the stack for the whole Send call that reads it through the request.
        std::uintptr_t row = static_cast<std::uintptr_t>(list->currentData().toULongLong());
        SListRequest request = SListRequest::ChildData(nullptr, kSubdataSelection, &row);
        Send(kEventSetValue, kViewTabletList, &request);
    }
    // The run ends even when the list is empty or has no current entry, in which case no selection
    // is sent.
    window()->done(kReturnOK);
}
