// Makes the window controller of a dialog loaded from an interface file.
#include "PrefPane/Source/Common/Xonly/OWindowControllerFactory.h"

#include "PrefPane/Source/Common/Xonly/OAboutBoxController.h"
#include "PrefPane/Source/Common/Xonly/OCalibratePhaseController.h"
#include "PrefPane/Source/Common/Xonly/OChooseCalModeController.h"
#include "PrefPane/Source/Common/Xonly/ODiagnosticsController.h"
#include "PrefPane/Source/Common/Xonly/OKeystrokeController.h"
#include "PrefPane/Source/Common/Xonly/OKeystrokeNameController.h"
#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"
#include "PrefPane/Source/Common/Xonly/OMouseModeDetailsController.h"
#include "PrefPane/Source/Common/Xonly/OPenModeDetailsController.h"
#include "PrefPane/Source/Common/Xonly/OPortionOfDisplayController.h"
#include "PrefPane/Source/Common/Xonly/OPortionOfTabletController.h"
#include "PrefPane/Source/Common/Xonly/ORunController.h"
#include "PrefPane/Source/Common/Xonly/OSelectTabletController.h"

#include <QDialog>

namespace
{
using MakeController = std::unique_ptr<OKolvoWindowController> (*)(std::unique_ptr<QDialog>,
                                                                   std::int32_t);

// Each controller takes ownership of the dialog together with the tag; the function-pointer type
// lets the table be constexpr.
template <typename T>
std::unique_ptr<OKolvoWindowController> Make(std::unique_ptr<QDialog> dialog, std::int32_t tag)
{
    return std::make_unique<T>(std::move(dialog), tag);
}

struct SControllerClass
{
    const char* name;
    MakeController make;
};

/// The controllers of the pane's sheets, by class name.
constexpr SControllerClass kControllerClasses[] = {
    {"OKolvoWindowController", Make<OKolvoWindowController>},
    {"OOrderOutController", Make<OOrderOutController>},
    {"OKeystrokeController", Make<OKeystrokeController>},
    {"OKeystrokeNameController", Make<OKeystrokeNameController>},
    {"ORunController", Make<ORunController>},
    {"OSelectTabletController", Make<OSelectTabletController>},
    {"OPortionOfDisplayController", Make<OPortionOfDisplayController>},
    {"OPortionOfTabletController", Make<OPortionOfTabletController>},
    {"OPenModeDetailsController", Make<OPenModeDetailsController>},
    {"OMouseModeDetailsController", Make<OMouseModeDetailsController>},
    {"OAboutBoxController", Make<OAboutBoxController>},
    {"ODiagnosticsController", Make<ODiagnosticsController>},
    {"OCalibratePhaseController", Make<OCalibratePhaseController>},
    {"OChooseCalModeController", Make<OChooseCalModeController>},
};
} // namespace

// Exact, case-sensitive linear match against the table.
bool OWindowControllerFactory::Knows(const QString& className)
{
    for (const SControllerClass& controller : kControllerClasses)
        if (className == QLatin1String(controller.name))
            return true;
    return false;
}

std::unique_ptr<OKolvoWindowController>
OWindowControllerFactory::Make(std::unique_ptr<QDialog> dialog, std::int32_t tag)
{
    // dialog must not be null, since its property is read before anything else.
    QString className = dialog->property("controllerClass").toString();
    // Empty and unknown names both fall back. Example: "OFooController" with "orderOut" true gives
    // OOrderOutController, and with it false gives OKolvoWindowController.
    if (className.isEmpty() || !Knows(className))
        className = dialog->property("orderOut").toBool()
                        ? QStringLiteral("OOrderOutController")
                        : QStringLiteral("OKolvoWindowController");
    // Both fallback names are in the table, so this scan finds every name chosen above.
    for (const SControllerClass& controller : kControllerClasses)
        if (className == QLatin1String(controller.name))
            return controller.make(std::move(dialog), tag);
    // With the table as it stands, this line is never reached.
    return nullptr;
}
