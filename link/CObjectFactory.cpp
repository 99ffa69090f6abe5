// The object factory singleton.
#include "link/CObjectFactory.h"

CObjectFactory* CObjectFactory::sInstance = nullptr;

CObjectFactory::~CObjectFactory()
{
    if (sInstance == this)
        sInstance = nullptr;
}

CObjectFactory* CObjectFactory::Instance()
{
    // If the platform factory cannot be made, sInstance stays null and the next call tries again.
    if (sInstance == nullptr)
        sInstance = MakePlatformFactory().release();
    return sInstance;
}

void CObjectFactory::DisposeInstance()
{
    delete sInstance;
    sInstance = nullptr;
}

void CObjectFactory::InstallInstance(std::unique_ptr<CObjectFactory> factory)
{
    // The old factory is destroyed before the new one is stored.
    DisposeInstance();
    sInstance = factory.release();
}
