// The object factory of this platform.
#include "PrefPane/Source/Common/Xonly/CMacOSXObjectFactory.h"

#include "PrefPane/Source/Common/Xonly/CMacOSXEventTranslator.h"
#include "PrefPane/Source/Common/Xonly/CMacOSXStringManager.h"
#include "link/CMacOSXDriverInterface.h"

#include <new>

// Returns this platform's factory; with nothrow new a failed allocation gives an empty pointer
// instead of an exception, so callers check it.
std::unique_ptr<CObjectFactory> CObjectFactory::MakePlatformFactory()
{
    return std::unique_ptr<CObjectFactory>(new (std::nothrow) CMacOSXObjectFactory);
}

// Each Create method returns a new object that the caller owns, or null when allocation fails.
CDriverInterface* CMacOSXObjectFactory::CreateDriverInterface()
{
    return new (std::nothrow) CMacOSXDriverInterface;
}

CEventTranslator* CMacOSXObjectFactory::CreateEventTranslator()
{
    return new (std::nothrow) CMacOSXEventTranslator;
}

CStringManager* CMacOSXObjectFactory::CreateStringManager()
{
    return new (std::nothrow) CMacOSXStringManager;
}
