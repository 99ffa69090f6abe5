// The driver interface singleton.
#include "link/CDriverInterface.h"

#include "link/CObjectFactory.h"

CDriverInterface* CDriverInterface::sInstance = nullptr;

CDriverInterface::~CDriverInterface()
{
    // Clears the static pointer only when this object is the instance, so deleting some other
    // driver interface leaves the registered one in place.
    if (sInstance == this)
        sInstance = nullptr;
}

CDriverInterface* CDriverInterface::Instance()
{
    if (sInstance != nullptr)
        return sInstance;
    CObjectFactory* factory = CObjectFactory::Instance();
    if (factory == nullptr)
        return nullptr;
    CDriverInterface* candidate = factory->CreateDriverInterface();
    if (candidate == nullptr)
        return nullptr;
    if (candidate->Init() != kNoErr)
    {
        delete candidate; // keep nothing, so the next call tries again from the start
        return nullptr;
    }
    // Stored only after Init succeeds, so ExistingInstance never hands out an uninitialised
    // object.
    sInstance = candidate;
    return sInstance;
}

void CDriverInterface::DisposeInstance()
{
    // The destructor already clears sInstance; the reset below also covers an empty instance.
    delete sInstance;
    sInstance = nullptr;
}
