// The window side of a dialog of the view tree: a sheet on the pane's window.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

class CEventTranslator;

/// Shows its dialog window-modally on the pane's window when the view tree sends an update for
/// its tag, refreshes the dialog's controls while it is up, and ends it with OK (apply) or
/// Cancel (revert). A dialog opened from a dialog takes the one below off the screen; when it
/// ends, the one below comes back, filled afresh.
class OKolvoWindowController : public QObject, public OTranslatorEventHandler
{
    Q_OBJECT
public:
    /// How a sheet ended.
    enum EReturnCode : int
    {
        kReturnCancel = 0,
        kReturnOK = 1,
        kReturnClosed = 2,
        kReturnReplaced = 3,
    };
    static constexpr int kRefreshIntervalMs = 500;

    /// window: the dialog, owned by the controller from now on; tag: its view ID.
    OKolvoWindowController(std::unique_ptr<QDialog> window, std::int32_t tag);
    ~OKolvoWindowController() override;

    std::int32_t tag() const { return mTag; }
    void setTag(std::int32_t tag) { mTag = tag; }
    /// The window shown; a subclass may show another one for some showings.
    virtual QDialog* window() const { return mWindow.get(); }
    QWidget* contentView() const { return window(); }
    QString description() const;
    bool isOnStack() const { return mIsOnStack; }
    bool isRefreshing() const { return mRefreshTimer != nullptr; }

    /// Registers the controller in the master dictionary under its tag.
    void awakeFromNib();

    /// Opens the dialog (update is not looked at here).
    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

    /// Runs before every showing; the base starts the refresh timer.
    virtual void initialWindowSetup();
    /// Runs before the apply of an OK; empty in the base.
    virtual void performSet() {}

    void okAction();
    void cancelAction();
    void nilAction() {}

    /// The end of the sheet with returnCode, sender being the pane that opened it.
    virtual void sheetDidEnd(int returnCode, OTabletPrefPaneBase* sender);
    void timerCallBack();

    virtual void pushSelf();
    virtual void popSelf();
    static OKolvoWindowController* getTopController();
    /// The controller of the sheet now open on the pane's window, or none.
    static OKolvoWindowController* getCurrentController(const OTabletPrefPaneBase* pane);
    static std::size_t stackDepth();

protected:
    /// Sends eventID for viewID with data through the translator; its result.
    std::uint16_t Send(std::uint32_t eventID, std::uint32_t viewID, void* data = nullptr);
    void StopRefreshTimer();
    /// Takes the sheet off the screen and gives the timers back to sender.
    void OrderOut(OTabletPrefPaneBase* sender);
    /// Re-opens the controller on top of the stack, if any.
    static void ReopenTop(OTabletPrefPaneBase* sender);

    /// Connects a window's OK and Cancel buttons and its ending to this controller.
    void AdoptWindow(QDialog* window);

    std::int32_t mTag;
    CEventTranslator* mpEventTranslator = nullptr;
    std::unique_ptr<QTimer> mRefreshTimer;
    bool mIsOnStack = false;

private:
    void Finished(int returnCode);

    std::unique_ptr<QDialog> mWindow;
    QPointer<OTabletPrefPaneBase> mSender;
    /// The return code a replacement ends the sheet with, instead of what QDialog reports.
    int mPendingCode = -1;
};

/// A controller for sheets that never stay under another (keystroke dialogs, the about box):
/// it is never on the stack, and it reverts whenever it does not end with OK. Ended with a view
/// ID above 1000 as return code, it then sends a set-value to that view.
class OOrderOutController : public OKolvoWindowController
{
    Q_OBJECT
public:
    using OKolvoWindowController::OKolvoWindowController;

    void pushSelf() override {}
    void popSelf() override {}
    /// Ends the sheet with the tag of the control pressed as return code.
    void subAction(std::int32_t senderTag);
    void sheetDidEnd(int returnCode, OTabletPrefPaneBase* sender) override;
};
