// The event translator singleton and its base behaviour.
#include "views/CEventTranslator.h"

#include "link/CObjectFactory.h"

CEventTranslator* CEventTranslator::sInstance = nullptr;

CEventTranslator::~CEventTranslator()
{
    // The static is cleared only when it points at this object, so deleting any other translator
    // leaves the instance in place.
    if (sInstance == this)
        sInstance = nullptr;
}

OSErr16 CEventTranslator::Init()
{
    return kNoErr;
}

OSErr16 CEventTranslator::EventHandler(std::uint32_t, std::uint32_t, void*)
{
    return kErrGeneric;
}

CEventTranslator* CEventTranslator::Instance()
{
    if (sInstance != nullptr)
        return sInstance;
    CObjectFactory* factory = CObjectFactory::Instance();
    if (factory == nullptr)
        return nullptr;
    sInstance = factory->CreateEventTranslator();
    // A translator whose Init fails is not kept, so the next Instance call asks the factory again.
    if (sInstance != nullptr && sInstance->Init() != kNoErr)
    {
        delete sInstance; // the destructor clears the pointer
        sInstance = nullptr;
    }
    return sInstance;
}

void CEventTranslator::DisposeInstance()
{
    // The destructor already nulls sInstance, and deleting a null pointer does nothing, so calling
    // this twice is harmless.
    delete sInstance;
    sInstance = nullptr;
}
