// The string manager singleton and the base naming of keystrokes.
#include "link/CStringManager.h"

#include "link/CObjectFactory.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

CStringManager* CStringManager::sInstance = nullptr;

CStringManager::~CStringManager()
{
    if (sInstance == this)
        sInstance = nullptr;
}

OSErr16 CStringManager::Init()
{
    return kNoErr;
}

std::uint32_t CStringManager::MetacharKey(const char* metaChar)
{
    std::uint16_t modifiers;
    // memcpy reads the first two bytes as host-order modifiers without needing alignment.
    std::memcpy(&modifiers, metaChar, sizeof modifiers);
    const auto keyCode = static_cast<std::uint8_t>(metaChar[2]);
    const auto character = static_cast<std::int8_t>(metaChar[3]);
    std::uint32_t key = static_cast<std::uint32_t>(modifiers) << 16;
    // With no modifiers, key code 0x33 and character 0, the key is 0x3300; character 8 gives 8.
    key |= character != 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(character))
                          : static_cast<std::uint32_t>(keyCode) << 8;
    return key;
}

OSErr16 CStringManager::GetStringCopyForMetachar(const char* metaChar, const char* table, char* out)
{
    if (metaChar == nullptr)
        return kErrMissingPointer;
    const std::uint32_t key = MetacharKey(metaChar);
    // An empty meta character leaves out untouched.
    if (key == 0)
        return kNoErr;
    unsigned short index = 7;
    // Modifiers sit in the high 16 bits, so 8, 0x5B and 0x5D match only when no modifier is set;
    // anything else takes index 7.
    if (key == 8)
        index = 20;
    else if (key == 0x5B)
        index = 23;
    else if (key == 0x5D)
        index = 24;
    return GetStringCopy(table, index, out);
}

CStringManager* CStringManager::Instance()
{
    if (sInstance != nullptr)
        return sInstance;
    CObjectFactory* factory = CObjectFactory::Instance();
    if (factory == nullptr)
        return nullptr;
    sInstance = factory->CreateStringManager();
    // A failed Init deletes the object and clears the pointer, so the next call asks the factory
    // again.
    if (sInstance != nullptr && sInstance->Init() != kNoErr)
    {
        delete sInstance;
        sInstance = nullptr;
    }
    return sInstance;
}

void CStringManager::DisposeInstance()
{
    delete sInstance;
    sInstance = nullptr;
}

OSErr16 CStringManager::GetStringCopyIfAny(const char* table, unsigned short index, char* out)
{
    if (const OSErr16 err = GetStringCopy(table, index, out); err != kNoErr)
        return err;
    char key[kStringBufferSize];
    // For table "2100" and index 70 the key is "2100:70"; text equal to it counts as missing.
    std::snprintf(key, sizeof key, "%s:%u", table, static_cast<unsigned>(index));
    if (std::strcmp(out, key) != 0)
        return kNoErr;
    out[0] = '\0';
    return kErrNotFound;
}
