// The oldest common base of the pane's objects.
#pragma once

#include "link/ResultCodes.h"

class CEventPacket;
class CTagList;

/// An object with links to a previous and a next object and a set of operations that the base
/// does not support (kErrNotSupported).
class CKolvoObject
{
public:
    CKolvoObject() = default;
    virtual ~CKolvoObject();
    CKolvoObject(const CKolvoObject&) = default;
    CKolvoObject& operator=(const CKolvoObject&) = default;

    virtual OSErr16 ReadPreferences();
    virtual OSErr16 SavePreferences();
    virtual OSErr16 GetParameter(void* parameter);
    virtual OSErr16 SetParameter(void* parameter);
    /// Also writes kErrNotSupported into the packet's status.
    virtual OSErr16 ProcessEvent(CEventPacket* packet);
    virtual OSErr16 ProcessCurrentTagList(CTagList* tags);

    void SetPrevObject(CKolvoObject* object) { mpPrevObject = object; }
    void SetNextObject(CKolvoObject* object) { mpNextObject = object; }
    CKolvoObject* PrevObject() const { return mpPrevObject; }
    CKolvoObject* NextObject() const { return mpNextObject; }

private:
    CKolvoObject* mpPrevObject = nullptr;
    CKolvoObject* mpNextObject = nullptr;
};
