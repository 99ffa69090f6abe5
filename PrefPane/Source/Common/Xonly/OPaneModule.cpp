// The pane module's entry point for the host.
#include "PrefPane/Source/Common/Xonly/OPaneModule.h"

#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "PrefPane/Source/Common/Xonly/com_kolvo_OTabletPrefPane.h"

// Returns the pane, or null with error set. That happens when the resources folder cannot be
// found, or when the pane's main view failed to load, in which case the pane's own load error is
// passed on.
std::unique_ptr<OPrefPane> OPaneModule::CreatePane(QString& error)
{
    OImageResources::ForgetBundle();
    const std::filesystem::path resources = OImageResources::ResourcesFolder();
    if (resources.empty())
    {
        error = QStringLiteral("the pane bundle (com.kolvo.Penvia) was not found");
        return nullptr;
    }
    auto pane = std::make_unique<com_kolvo_OTabletPrefPane>(resources);
    if (pane->MainView() == nullptr)
    {
        error = pane->LoadError();
        return nullptr;
    }
    return pane;
}
