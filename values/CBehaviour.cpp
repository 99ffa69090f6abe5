// The process-wide behaviour singletons.
#include "values/CBehaviour.h"

#include "values/CApplyBehaviour.h"
#include "values/CLiveBehaviour.h"
#include "values/CNoDriverBehaviour.h"

#include <new>

// One slot per behaviour type, filled on first use by Instance; a null slot means not made yet, or
// made and failed, so the next Instance call tries again.
CBehaviour* CBehaviour::sInstances[kBehaviourTypeCount] = {};

CBehaviour::~CBehaviour()
{
    // Deleting an instance by any route clears its slot, so Instance builds a fresh one instead of
    // returning a pointer to a destroyed object.
    for (CBehaviour*& instance : sInstances)
        if (instance == this)
            instance = nullptr;
}

CBehaviour* CBehaviour::Instance(EBehaviourType type)
{
    if (type >= kBehaviourTypeCount)
        return nullptr;
    CBehaviour*& instance = sInstances[type];
    if (instance != nullptr)
        return instance;
    switch (type)
    {
    case kBehaviourLive:
        // The nothrow form leaves the slot null when allocation fails, and that null is what the
        // caller receives.
        instance = new (std::nothrow) CLiveBehaviour;
        break;
    case kBehaviourApply:
        instance = new (std::nothrow) CApplyBehaviour;
        break;
    case kBehaviourNoDriver:
        instance = new (std::nothrow) CNoDriverBehaviour;
        break;
    }
    return instance;
}

void CBehaviour::DisposeInstance(EBehaviourType type)
{
    if (type >= kBehaviourTypeCount)
        return;
    delete sInstances[type];
    // The destructor has already cleared the slot when one existed; this also covers an empty
    // slot.
    sInstances[type] = nullptr;
}
