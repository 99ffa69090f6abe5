// The object factory of this platform.
#pragma once

#include "link/CObjectFactory.h"

/// Makes the message-port driver interface, the window-system event translator and the
/// localized string manager.
class CMacOSXObjectFactory : public CObjectFactory
{
public:
    CDriverInterface* CreateDriverInterface() override;
    CEventTranslator* CreateEventTranslator() override;
    CStringManager* CreateStringManager() override;
};
