// The monitor chooser of the calibration page.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QComboBox>
#include <QPointer>
#include <cstdint>

class QAbstractButton;

/// A pop-up of the displays the driver knows, each item tagged with its display number (from 1)
/// and named by the display list view (the "listTag" property). Choosing an item, or pressing
/// the button named by the "startButton" property, chooses that monitor, which starts the
/// calibration on it. The items are read again at every value update and whenever the pop-up
/// opens, so they follow displays plugged in or taken away.
class OMonitorPopUp : public QComboBox, public OTranslatorEventHandler
{
    Q_OBJECT
public:
    explicit OMonitorPopUp(QWidget* parent = nullptr);

    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

    /// Rebuilds the items from the list view and selects the monitor the tree holds.
    void Rebuild();

    void showPopup() override;

private:
    /// The tag of the display list view, 0 when none is set.
    std::int32_t ListTag() const;
    /// Connects the start button once it can be found in the window.
    void ConnectStartButton();

    QPointer<QAbstractButton> mStartButton;
};
