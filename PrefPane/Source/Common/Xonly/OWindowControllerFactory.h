// Makes the window controller of a dialog loaded from an interface file.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class OKolvoWindowController;
class QDialog;

/// Chooses a dialog's controller by the dialog's "controllerClass" property (a class name);
/// without one, an order-out controller when its "orderOut" property is set, else the plain one.
class OWindowControllerFactory
{
public:
    static std::unique_ptr<OKolvoWindowController> Make(std::unique_ptr<QDialog> dialog,
                                                        std::int32_t tag);
    /// Whether a controller class of that name is known.
    static bool Knows(const QString& className);
};
