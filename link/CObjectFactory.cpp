// The object factory singleton.
#include "link/CObjectFactory.h"

#include "PrefPane/Source/Common/Xonly/CMacOSXObjectFactory.h"

#include <new>

CObjectFactory* CObjectFactory::sInstance = nullptr;

CObjectFactory::~CObjectFactory()
{
    if (sInstance == this)
        sInstance = nullptr;
}

CObjectFactory* CObjectFactory::Instance()
{
    if (sInstance == nullptr)
        sInstance = new (std::nothrow) CMacOSXObjectFactory;
    return sInstance;
}

void CObjectFactory::DisposeInstance()
{
    delete sInstance;
    sInstance = nullptr;
}

void CObjectFactory::InstallInstance(std::unique_ptr<CObjectFactory> factory)
{
    DisposeInstance();
    sInstance = factory.release();
}
