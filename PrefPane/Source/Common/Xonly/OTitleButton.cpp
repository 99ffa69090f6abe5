// A button whose title comes from the view tree.
#include "PrefPane/Source/Common/Xonly/OTitleButton.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "views/EUpdateEvent.h"

void OTitleButton::HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* /*sender*/)
{
    switch (update)
    {
    case kUpdateValue:
        setText(OControlAdapters::AskForText(this));
        break;
    case kUpdateHide:
        setVisible(false);
        break;
    case kUpdateShow:
        setVisible(true);
        setEnabled(true);
        break;
    case kUpdateDisable:
        setEnabled(false);
        break;
    default:
        break;
    }
}
