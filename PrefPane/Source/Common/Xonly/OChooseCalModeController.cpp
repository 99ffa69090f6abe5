// The window that chooses which tablet calibration to run.
#include "PrefPane/Source/Common/Xonly/OChooseCalModeController.h"

#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"

#include <QAbstractButton>

// Each button is wired here from its returnTag property alone.
OChooseCalModeController::OChooseCalModeController(std::unique_ptr<QDialog> window,
                                                   std::int32_t tag)
    : OOrderOutController(std::move(window), tag)
{
    for (QAbstractButton* button : this->window()->findChildren<QAbstractButton*>())
    {
        // A button without returnTag reads as 0.
        const int returnTag = button->property("returnTag").toInt();
        // Only buttons above kHighestUnregisteredTag are connected; the others, Cancel among them,
        // get nothing here. A click calls subAction with the view ID the button names.
        if (returnTag > MasterDictionary::kHighestUnregisteredTag)
            connect(button, &QAbstractButton::clicked, this,
                    [this, returnTag] { subAction(returnTag); });
    }
}
