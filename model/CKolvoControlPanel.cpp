// Start-up and teardown of the portable core.
#include "model/CKolvoControlPanel.h"

#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "link/CObjectFactory.h"
#include "link/CUndoJournal.h"
#include "model/CDriverObject.h"
#include "values/CBehaviour.h"
#include "views/CEventTranslator.h"
#include "link/CStringManager.h"
#include "views/CUpperView.h"

#include <memory>
#include <new>

namespace
{
/// The process-wide driver root: owned here, handed out through GetDriverObject.
std::unique_ptr<CDriverObject> sDriverRoot;

void DisposeDriverRoot()
{
    // The root's destruction tells the driver the pane stopped; it clears the pointer it set.
    sDriverRoot.reset();
    SetDriverObject(nullptr);
}
} // namespace

OSErr16 CKolvoControlPanel::Init()
{
    DisposeDriverRoot();
    sDriverRoot.reset(new (std::nothrow) CDriverObject);
    if (!sDriverRoot)
        return kErrNoMemory;
    SetDriverObject(sDriverRoot.get());
    if (const OSErr16 err = sDriverRoot->Init(CDataKey()); err != kNoErr)
        return err;

    mpUpperView = CUpperView::Instance();
    if (mpUpperView == nullptr)
        return kErrNoMemory;
    if (const OSErr16 err = mpUpperView->Link(sDriverRoot.get(), CKolvoView::kLinkSelf);
        err != kNoErr)
        return err;
    // The link has just brought the tablet list up to date and found a tablet to show; that
    // answer serves here too.
    if (sDriverRoot->HeldTabletCount() != 0)
        return kNoErr;
    mpUpperView->Unlink();
    return kErrNoTablet;
}

CKolvoControlPanel::~CKolvoControlPanel()
{
    if (mpUpperView != nullptr)
        mpUpperView->Unlink();
    DisposeDriverRoot();
    CUpperView::DisposeInstance();
    mpUpperView = nullptr;
    for (const EBehaviourType type : {kBehaviourLive, kBehaviourApply, kBehaviourNoDriver})
        CBehaviour::DisposeInstance(type);
    CDriverInterface::DisposeInstance();
    CUndoJournal::DisposeInstance();
    // The translator's top view is gone with the upper view; nothing may reach the tree now.
    CEventTranslator::DisposeInstance();
    CStringManager::DisposeInstance();
    CObjectFactory::DisposeInstance();
}
