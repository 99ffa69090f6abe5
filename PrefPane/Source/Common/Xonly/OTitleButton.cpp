// A button whose title comes from the view tree.
#include "PrefPane/Source/Common/Xonly/OTitleButton.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "views/EUpdateEvent.h"

void OTitleButton::HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* /*sender*/)
{
    if (update == kUpdateValue)
        setText(OControlAdapters::AskForText(this));
    else
        OControlAdapters::HandleVisibility(this, update);
}
