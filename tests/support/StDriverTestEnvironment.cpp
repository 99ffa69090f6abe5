// Per-test singleton disposal.
#include "tests/support/StDriverTestEnvironment.h"

#include "link/CDriverInterface.h"
#include "link/CObjectFactory.h"
#include "link/CStringManager.h"
#include "values/CBehaviour.h"
#include "views/CEventTranslator.h"

// Runs on the guard's entry and on its exit. The loop disposes one behaviour instance for each of
// the live, apply and no-driver types.
void StDriverTestEnvironment::DisposeSingletons()
{
    CEventTranslator::DisposeInstance();
    CStringManager::DisposeInstance();
    CDriverInterface::DisposeInstance();
    CObjectFactory::DisposeInstance();
    for (const EBehaviourType type : {kBehaviourLive, kBehaviourApply, kBehaviourNoDriver})
        CBehaviour::DisposeInstance(type);
}
