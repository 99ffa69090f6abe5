// The about box: the pane's and the driver's versions, and the way to the diagnostics.
#include "PrefPane/Source/Common/Xonly/OAboutBoxController.h"

#include <QAbstractButton>
#include <QGuiApplication>

namespace
{
/// The button that opens the diagnostics, in either window.
constexpr const char* kDiagnoseButton = "mDiagnoseButton";
} // namespace

OAboutBoxController::OAboutBoxController(std::unique_ptr<QDialog> window, std::int32_t tag)
    : OOrderOutController(std::move(window), tag)
{
    // The button is found by object name, and a window without it gets no connection. Alt is read
    // at the click, not when the box opened.
    if (auto* diagnose = OKolvoWindowController::window()->findChild<QAbstractButton*>(kDiagnoseButton))
        connect(diagnose, &QAbstractButton::clicked, this,
                [this] { diagnoseAction(OptionKeyHeld()); });
}

OAboutBoxController::~OAboutBoxController() = default;

bool OAboutBoxController::OptionKeyHeld()
{
    // The system is asked for the keys held now, not the state recorded with the last input event.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
}

void OAboutBoxController::setAlternateWindow(std::unique_ptr<QDialog> window)
{
    // A new alternate window destroys the previous one. Passing none removes it, and window() then
    // falls back to the ordinary window.
    mAlternateWindow = std::move(window);
    if (!mAlternateWindow)
        return;
    AdoptWindow(mAlternateWindow.get());
    if (auto* diagnose = mAlternateWindow->findChild<QAbstractButton*>(kDiagnoseButton))
        connect(diagnose, &QAbstractButton::clicked, this,
                [this] { diagnoseAction(OptionKeyHeld()); });
}

QDialog* OAboutBoxController::window() const
{
    // The flag alone is not enough, because the alternate window may have been removed since it
    // was set.
    if (mDisplayingAlternateWindow && mAlternateWindow)
        return mAlternateWindow.get();
    return OOrderOutController::window();
}

void OAboutBoxController::HandleEventFromTranslator(std::int32_t update,
                                                    OTabletPrefPaneBase* sender)
{
    // The flag is set before the base handler runs, so any window() call it makes returns the
    // alternate window. With Alt up the flag keeps its value, and only sheetDidEnd clears it.
    if (OptionKeyHeld() && mAlternateWindow)
        mDisplayingAlternateWindow = true;
    OOrderOutController::HandleEventFromTranslator(update, sender);
}

void OAboutBoxController::sheetDidEnd(int returnCode, OTabletPrefPaneBase* sender)
{
    OOrderOutController::sheetDidEnd(returnCode, sender);
    // The flag is cleared after the base handling, so the next opening shows the ordinary window
    // unless Alt is held again.
    mDisplayingAlternateWindow = false;
}

void OAboutBoxController::diagnoseAction(bool optionHeld)
{
    // The button ends with 2254 when Alt is held and 2253 otherwise.
    subAction(optionHeld ? kDiagnoseAlternate : kDiagnose);
}
