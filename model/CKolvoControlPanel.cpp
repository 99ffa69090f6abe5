// Start-up and teardown of the portable core.
#include "model/CKolvoControlPanel.h"

#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "link/CObjectFactory.h"
#include "model/CDriverObject.h"
#include "values/CBehaviour.h"
#include "views/CStringManager.h"

OSErr16 CKolvoControlPanel::Init()
{
    auto* root = new CDriverObject();
    SetDriverObject(root);
    if (const OSErr16 result = root->Init(CDataKey()); result != kNoErr)
        return result;
    return root->GetNumberSubordinate(kSubPrimary) != 0 ? kNoErr : kErrNoTablet;
}

CKolvoControlPanel::~CKolvoControlPanel()
{
    delete GetDriverObject();
    SetDriverObject(nullptr);
    for (const EBehaviourType type : {kBehaviourLive, kBehaviourApply, kBehaviourNoDriver})
        CBehaviour::DisposeInstance(type);
    CDriverInterface::DisposeInstance();
    CStringManager::DisposeInstance();
    CObjectFactory::DisposeInstance();
}
