// The select-tablet window: which of several compatible tablets the pane shows.
#pragma once

#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"

/// The window of view 2901, shown while the pane starts when more than one compatible tablet is
/// attached and the driver has none of them as its current tablet. It runs modally until OK: the
/// upper view reads the driver's current tablet when it returns. Its pop-up of tablets (view
/// 2902) makes the choice through the view tree; OK confirms the entry shown, chosen or not.
class OSelectTabletController : public OKolvoWindowController
{
    Q_OBJECT
public:
    static constexpr std::uint32_t kViewTabletList = 2902;

    OSelectTabletController(std::unique_ptr<QDialog> window, std::int32_t tag);

    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;
    /// Ends the modal run with OK, after making the shown tablet the choice.
    void selectOkAction();

protected:
    /// Escape and closing the window are refused: the pane needs a tablet to go on with.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
