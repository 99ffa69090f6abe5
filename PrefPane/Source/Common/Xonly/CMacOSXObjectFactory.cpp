// The object factory of this platform.
#include "PrefPane/Source/Common/Xonly/CMacOSXObjectFactory.h"

#include "link/CMacOSXDriverInterface.h"

#include <new>

CDriverInterface* CMacOSXObjectFactory::CreateDriverInterface()
{
    return new (std::nothrow) CMacOSXDriverInterface;
}

// The translator and the string manager join the factory with the window-system bridge.
CEventTranslator* CMacOSXObjectFactory::CreateEventTranslator()
{
    return nullptr;
}

CStringManager* CMacOSXObjectFactory::CreateStringManager()
{
    return nullptr;
}
