// The pane module's entry point for the host.
#pragma once

#include "PrefPane/Source/Common/Xonly/OPrefPaneInterface.h"

#include <QObject>

/// Makes the pane of the bundle the module was loaded from.
class OPaneModule : public QObject, public OPrefPaneModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OPrefPaneModule_iid)
    Q_INTERFACES(OPrefPaneModule)
public:
    std::unique_ptr<OPrefPane> CreatePane(QString& error) override;
};
