// The common base: links and unsupported operations.
#include "model/CKolvoObject.h"

#include "link/CEventPacket.h"

CKolvoObject::~CKolvoObject() = default;

// Every operation in this base only reports kErrNotSupported; a subclass overrides the ones it
// handles.
OSErr16 CKolvoObject::ReadPreferences()
{
    return kErrNotSupported;
}

OSErr16 CKolvoObject::SavePreferences()
{
    return kErrNotSupported;
}

OSErr16 CKolvoObject::GetParameter(void*)
{
    return kErrNotSupported;
}

OSErr16 CKolvoObject::SetParameter(void*)
{
    return kErrNotSupported;
}

OSErr16 CKolvoObject::ProcessEvent(CEventPacket* packet)
{
    // A null packet is accepted: then only the return value reports the refusal.
    if (packet != nullptr)
        packet->status = kErrNotSupported;
    return kErrNotSupported;
}

OSErr16 CKolvoObject::ProcessCurrentTagList(CTagList*)
{
    return kErrNotSupported;
}
