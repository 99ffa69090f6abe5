// Start-up and teardown of the portable core.
#include "model/CKolvoControlPanel.h"

#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "link/CObjectFactory.h"
#include "link/CStringManager.h"
#include "link/CUndoJournal.h"
#include "model/CDriverObject.h"
#include "model/CTabletObject.h"
#include "model/UItemAccess.h"
#include "values/CBehaviour.h"
#include "views/CEventTranslator.h"
#include "views/CUpperView.h"

#include <memory>
#include <new>

namespace
{
/// The process-wide driver root: owned here, handed out through GetDriverObject.
std::unique_ptr<CDriverObject> sDriverRoot;

/// A tablet's name, a flat string.
constexpr std::size_t kNameSize = 256;

void DisposeDriverRoot()
{
    // The root's destruction tells the driver the pane stopped; it clears the pointer it set.
    sDriverRoot.reset();
    SetDriverObject(nullptr);
}
} // namespace

OSErr16 CKolvoControlPanel::Init()
{
    mStartResult = Start();
    if (mStartResult == kErrVersionMismatch || mStartResult == kErrNoTablet)
    {
        // What the driver answered, to tell later whether it answers otherwise.
        mStartVersionRead = sDriverRoot
                                ? UItemAccess::Read(*sDriverRoot, kItemDriverVersion, mStartVersion)
                                : kErrNoMemory;
        mStartTablets = HeldTabletIndexes();
    }
    return mStartResult;
}

OSErr16 CKolvoControlPanel::Start()
{
    DisposeDriverRoot();
    sDriverRoot.reset(new (std::nothrow) CDriverObject);
    if (!sDriverRoot)
        return kErrNoMemory;
    SetDriverObject(sDriverRoot.get());
    const OSErr16 started = sDriverRoot->Init(CDataKey());
    // The view tree is made whatever the driver answered: the about box and the diagnostics
    // open from the message that stands in for the settings, and show what they can.
    mpUpperView = CUpperView::Instance();
    if (started != kNoErr)
        return started;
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

std::vector<CKolvoControlPanel::STablet> CKolvoControlPanel::Tablets() const
{
    std::vector<STablet> tablets;
    if (!sDriverRoot)
        return tablets;
    for (std::size_t i = 0; i < sDriverRoot->HeldTabletCount(); ++i)
    {
        CTabletObject& tablet = *sDriverRoot->HeldTablet(i);
        STablet found;
        char name[kNameSize] = {};
        if (UItemAccess::Read(tablet, kItemTabletName, name, sizeof name) == kNoErr)
        {
            name[kNameSize - 1] = '\0';
            found.name = name;
        }
        UItemAccess::Read(tablet, kItemTabletModel, found.model);
        found.supported = CUpperView::ModelIsCompatible(found.model);
        tablets.push_back(std::move(found));
    }
    return tablets;
}

bool CKolvoControlPanel::DriverVersion(FileVersion& version) const
{
    return sDriverRoot && UItemAccess::Read(*sDriverRoot, kItemDriverVersion, version) == kNoErr;
}

bool CKolvoControlPanel::PaneVersion(FileVersion& version)
{
    CDriverInterface* link = CDriverInterface::Instance();
    return link != nullptr && link->GetControlPanelVersion(version) == kNoErr;
}

std::vector<std::uint16_t> CKolvoControlPanel::HeldTabletIndexes()
{
    std::vector<std::uint16_t> indexes;
    for (std::size_t i = 0; sDriverRoot && i < sDriverRoot->HeldTabletCount(); ++i)
        indexes.push_back(sDriverRoot->HeldTablet(i)->DriverIndex());
    return indexes;
}

bool CKolvoControlPanel::DriverAnswersOtherwise()
{
    if ((mStartResult != kErrVersionMismatch && mStartResult != kErrNoTablet) || !sDriverRoot)
        return false;
    // A driver that cannot tell its version is not asked again and again to the same end: only
    // a change between telling and not telling counts.
    FileVersion version;
    const OSErr16 read = UItemAccess::ReadFresh(*sDriverRoot, kItemDriverVersion, version);
    if (NoDriverAnswered(read) || (read == kNoErr) != (mStartVersionRead == kNoErr) ||
        (read == kNoErr && version != mStartVersion))
        return true;
    if (mStartResult != kErrNoTablet)
        return false;
    if (const OSErr16 err = sDriverRoot->UpdateTabletContainerFromDriver(); err != kNoErr)
        return NoDriverAnswered(err);
    return HeldTabletIndexes() != mStartTablets;
}

OSErr16 CKolvoControlPanel::FrontApplication(std::string& name, bool& follows)
{
    return sDriverRoot ? sDriverRoot->FrontApplication(name, follows) : kErrNoDriverInterface;
}

OSErr16 CKolvoControlPanel::ReportDesktopScreens(
    const std::vector<CDriverObject::SDesktopScreen>& screens)
{
    return sDriverRoot ? sDriverRoot->ReportDesktopScreens(screens) : kErrNoDriverInterface;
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
