// The about box: the pane's and the driver's versions, and the way to the diagnostics.
#pragma once

#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"

/// The about box's sheet. With Alt held when it opens, the alternate window (if there is one)
/// is shown instead of the ordinary one. Its Diagnose button ends the sheet with 2253 (2254
/// with Alt held), and the view tree then opens the diagnostics.
class OAboutBoxController : public OOrderOutController
{
    Q_OBJECT
public:
    static constexpr std::int32_t kDiagnose = 2253;
    static constexpr std::int32_t kDiagnoseAlternate = 2254;

    OAboutBoxController(std::unique_ptr<QDialog> window, std::int32_t tag);
    ~OAboutBoxController() override;

    /// A second window for the same box; the controller owns it.
    void setAlternateWindow(std::unique_ptr<QDialog> window);
    bool isDisplayingAlternateWindow() const { return mDisplayingAlternateWindow; }

    QDialog* window() const override;
    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;
    void sheetDidEnd(int returnCode, OTabletPrefPaneBase* sender) override;

    /// The Diagnose button, optionHeld being whether Alt is down.
    void diagnoseAction(bool optionHeld);

    /// Whether Alt is down now.
    static bool OptionKeyHeld();

private:
    std::unique_ptr<QDialog> mAlternateWindow;
    bool mDisplayingAlternateWindow = false;
};
