// The driver root: start-up, driver-wide items, the tablet and application lists.
#include "model/CDriverObject.h"

#include "link/CDriverInterface.h"
#include "link/DriverProtocol.h"
#include "model/CAppObject.h"
#include "model/CTabletObject.h"
#include "model/SItemSpec.h"
#include "model/UItemAccess.h"
#include "values/CDriverData.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace
{
/// Where a root item hangs: the root's empty path, or a driver-wide container below it.
struct SRootSpec
{
    SItemSpec itemSpec;
    std::uint16_t container = 0; ///< 0: the root itself
};

const SRootSpec kRootItems[] = {
    {{kItemDriverParam195, 195, kTypeEightBytesB, kBehaviourLive}},
    {{kItemDriverParam184, 184, kTypeLong, kBehaviourLive}},
    {{kItemDriverVersion, 219, kTypeVersion, kBehaviourLive}},
    {{kItemDriverParam120, 120, kTypeByte, kBehaviourLive}},
    {{kItemDriverParam187, 187, kTypeShort, kBehaviourLive}},
    {{kItemCurrentTablet, 202, kTypeShort, kBehaviourLive}},
    {{kItemDriverParam196, 196, kTypeShort, kBehaviourLive}},
    {{kItemDriverParam199, 199, kTypeLong, kBehaviourLive}},
    {{kItemDriverParam180, 180, kTypeShort, kBehaviourApply}},
    {{kItemAppsParam234, 234, kTypeByte, kBehaviourLive}, 18},
    {{kItemDriverParam223, 223, kTypeByte, kBehaviourLive}},
    {{kItemOptionsParam214, 214, kTypeShort, kBehaviourLive}, 14},
    {{kItemSystemParam262, 262, kTypeLong, kBehaviourLive}, 16},
};

/// The driver-wide items Apply and Reset cover.
const EDriverDataItem kApplyItems[] = {kItemDriverParam195, kItemDriverParam120,
                                       kItemDriverParam187, kItemDriverParam180,
                                       kItemAppsParam234,   kItemDriverParam223};

// Parameter of the pane-only value behind the root's position item (12); BuildSelectedTablet
// builds it with kBehaviourNoDriver, so the value lives in the pane only.
constexpr EParameterIdentifier kParamPaneOnly = 27;

// Not owned here: SetDriverObject stores whatever root it is given, and the destructor clears it
// only when it still points at the object being destroyed.
CDriverObject* sDriverObject = nullptr;

CDataKey ApplicationsKey()
{
    CDataKey key;
    key.AddKey(kParamApplications, 0);
    return key;
}

/// Whether a flat-string item's value equals text, terminator included.
bool SameText(const char* value, const char* text)
{
    // Compares at most one flat-string length, stopping at the first terminator, so "abc" matches
    // "abc" but not "abcd".
    return std::strncmp(value, text, DataTypeSize(kTypeFlatString)) == 0;
}
} // namespace

CDriverObject* GetDriverObject()
{
    return sDriverObject;
}

void SetDriverObject(CDriverObject* root)
{
    sDriverObject = root;
}

CDriverObject::CDriverObject() = default;

CDriverObject::~CDriverObject()
{
    // Saving and the stopped flag go out first, while the items and lists are still held; both
    // results are ignored because a destructor cannot return them.
    SavePrefs();
    SetCPLRunning(0);
    DisposeDriverDataItems();
    // Popping from the back destroys the tablets, then the applications, last first.
    while (!mTablets.empty())
        mTablets.pop_back();
    while (!mApplications.empty())
        mApplications.pop_back();
    if (sDriverObject == this)
        sDriverObject = nullptr;
}

CTabletObject* CDriverObject::HeldTablet(std::size_t position) const
{
    // A position past the held list gives null rather than failing.
    return position < mTablets.size() ? mTablets[position].get() : nullptr;
}

OSErr16 CDriverObject::SavePrefs()
{
    CDataKey key(Key());
    key.AddKey(kParamSave, 0);
    std::uint8_t ignored = 0;
    // The save request is a Get on the save parameter; its one-byte answer is read into a local
    // and dropped.
    return key.Execute(kCmdGet, sizeof ignored, &ignored);
}

OSErr16 CDriverObject::SetCPLRunning(std::uint8_t running)
{
    CDataKey key(Key());
    key.AddKey(kParamRunning, 0);
    return key.Execute(kCmdSet, sizeof running, &running);
}

OSErr16 CDriverObject::ReportDesktopScreens(const std::vector<SDesktopScreen>& screens)
{
    // Caps the list at kMaxDesktopScreens. Each screen adds four numbers, so two screens give 8
    // numbers and a 32-byte write.
    const std::size_t count = std::min(screens.size(), kMaxDesktopScreens);
    std::vector<std::int32_t> numbers;
    numbers.reserve(4 * count);
    for (std::size_t i = 0; i < count; ++i)
        numbers.insert(numbers.end(),
                       {screens[i].x, screens[i].y, screens[i].width, screens[i].height});
    CDataKey key(Key());
    key.AddKey(kParamDriver, 0);
    key.AddKey(kParamSystem, 0);
    key.AddKey(kParamDesktopScreens, 0);
    // An empty list is sent as a zero-length write with a null buffer.
    return key.Execute(kCmdSet, static_cast<std::uint16_t>(numbers.size() * sizeof(std::int32_t)),
                       numbers.empty() ? nullptr : numbers.data());
}

OSErr16 CDriverObject::FrontApplication(std::string& name, bool& follows)
{
    const auto key = [this](EParameterIdentifier parameter)
    {
        CDataKey system(Key());
        system.AddKey(kParamDriver, 0);
        system.AddKey(kParamSystem, 0);
        system.AddKey(parameter, 0);
        return system;
    };
    // Zero-filled so a short answer is terminated; forcing the last byte to '\0' below caps the
    // name at 255 characters even when the driver fills all 256.
    std::array<char, 256> text{};
    std::uint8_t following = 0;
    // The follow flag is read first; name and follows are written only when both reads succeed, so
    // on failure the caller's values are left alone.
    if (const OSErr16 err = key(kParamFollowsFront).Execute(kCmdGet, sizeof following, &following);
        err != kNoErr)
        return err;
    if (const OSErr16 err = key(kParamFrontApplication).Execute(kCmdGet, text.size(), text.data());
        err != kNoErr)
        return err;
    text.back() = '\0';
    name = text.data();
    follows = following != 0;
    return kNoErr;
}

OSErr16 CDriverObject::CheckVersions(const FileVersion& driver, const FileVersion& pane)
{
    // Each major is only checked to be 5 or 6, then minors decide. For example, driver 6.4.0 with
    // pane 6.3.9 passes on minor alone, and 6.3.1 with 6.3.2 fails on bugFix.
    auto supported = [](std::uint8_t major) { return major == 5 || major == 6; };
    if (!supported(driver.major) || !supported(pane.major))
        return kErrVersionMismatch;
    if (driver.minor > pane.minor)
        return kNoErr;
    if (driver.minor < pane.minor)
        return kErrVersionMismatch;
    return driver.bugFix >= pane.bugFix ? OSErr16{kNoErr} : OSErr16{kErrVersionMismatch};
}

OSErr16 CDriverObject::CheckVersion()
{
    FileVersion driver;
    if (const OSErr16 err = UItemAccess::Read(*this, kItemDriverVersion, driver); err != kNoErr)
    {
        // A driver that answers but cannot tell its version is not one the pane knows.
        return err == kErrNotFound || err == kErrNotSupported ? OSErr16{kErrVersionMismatch} : err;
    }
    // The driver's version is read before the link is looked up, so a missing driver item is
    // reported ahead of a missing interface.
    CDriverInterface* link = CDriverInterface::Instance();
    if (link == nullptr)
        return kErrNoDriverInterface;
    FileVersion pane;
    if (const OSErr16 err = link->GetControlPanelVersion(pane); err != kNoErr)
        return err;
    return CheckVersions(driver, pane);
}

OSErr16 CDriverObject::Init(const CDataKey& key)
{
    // Runs before the path is taken and its result is discarded; the later steps stop at the first
    // failure.
    SavePrefs(); // the driver's answer does not matter here
    // The path has to be taken before SetCPLRunning and CheckVersion, which build their keys from
    // Key().
    CDataGrouping::Init(key);
    if (const OSErr16 err = SetCPLRunning(1); err != kNoErr)
        return err;
    if (const OSErr16 err = CheckVersion(); err != kNoErr)
        return err;
    return UpdateAppContainerFromDriver();
}

OSErr16 CDriverObject::BuildItem(EDriverDataItem item, CDriverData*& out)
{
    out = nullptr;
    // Item 12 has no driver parameter of its own and is built from the tablet list.
    if (item == kItemSelectedRow)
        return BuildSelectedTablet(out);
    for (const SRootSpec& row : kRootItems)
    {
        if (row.itemSpec.item != item)
            continue;
        CDataKey key(Key());
        // A container of 0 leaves the item on the root's empty path; otherwise the item hangs one
        // level down, for example 214 under container 14.
        if (row.container != 0)
            key.AddKey(row.container, 0);
        return row.itemSpec.Build(key, out);
    }
    // An unknown item ends with kNoErr and out still null; GetDriverDataItem turns that into
    // kErrBadRequest.
    return kNoErr;
}

OSErr16 CDriverObject::BuildSelectedTablet(CDriverData*& out)
{
    if (const OSErr16 err =
            BuildDDObject(out, Key(), kParamPaneOnly, kTypeShort, kBehaviourNoDriver);
        err != kNoErr)
        return err;
    // Defaults to the first held tablet, or kNoTablet when none is held; a failed read or an
    // unmatched driver index keeps that default.
    std::uint16_t position = mTablets.empty() ? kNoTablet : 0;
    std::uint16_t current = 0;
    if (UItemAccess::ReadFresh(*this, kItemCurrentTablet, current) == kNoErr)
        for (std::size_t i = 0; i < mTablets.size(); ++i)
            if (mTablets[i]->DriverIndex() == current)
            {
                // The result is a list position, not a driver index: with tablets of driver
                // indexes 0 and 2 held and current tablet 2, position is 1.
                position = static_cast<std::uint16_t>(i);
                break;
            }
    out->ChangeValue(&position);
    return kNoErr;
}

OSErr16 CDriverObject::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    // Items already built come from the map; only new ones are built and entered, and the grouping
    // then owns them.
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    CDriverData* made = nullptr;
    if (const OSErr16 err = BuildItem(item, made); err != kNoErr)
        return err;
    if (made == nullptr)
        return kErrBadRequest;
    out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
    return kNoErr;
}

OSErr16 CDriverObject::ReadRootCount(std::uint16_t parameter, std::uint32_t selector,
                                     bool applications, std::uint16_t& count) const
{
    // The applications' counts are read under kParamApplications, the tablets' on the root path;
    // the selector picks which list a count is for.
    CDataKey key = applications ? ApplicationsKey() : CDataKey(Key());
    key.AddKey(parameter, selector);
    count = 0;
    return key.Execute(kCmdGet, sizeof count, &count);
}

OSErr16 CDriverObject::UpdateTabletContainerFromDriver()
{
    std::uint16_t attached = 0;
    std::uint16_t used = 0;
    if (const OSErr16 err = ReadRootCount(kParamAttachedCount, kParamTablet, false, attached);
        err != kNoErr)
        return err;
    if (const OSErr16 err = ReadRootCount(kParamCount, kParamTablet, false, used); err != kNoErr)
        return err;

    // used counts the driver indexes handed out so far. mNextTabletIndex only climbs, so each
    // index is built once. A failed Init returns before the counter moves, and the same index is
    // tried again at the next update.
    while (mNextTabletIndex < used)
    {
        std::unique_ptr<CTabletObject> tablet(new (std::nothrow) CTabletObject);
        if (!tablet)
            return kErrNoMemory;
        CDataKey key(Key());
        key.AddKey(kParamTablet, mNextTabletIndex);
        if (const OSErr16 err = tablet->Init(key); err != kNoErr)
            return err;
        // The tablet keeps its driver index, which BuildSelectedTablet matches against the current
        // tablet.
        tablet->SetDriverIndex(mNextTabletIndex);
        std::uint16_t model = 0;
        UItemAccess::Read(*tablet, kItemTabletModel, model); // read once when added
        mTablets.push_back(std::move(tablet));
        ++mNextTabletIndex;
    }

    // Drop tablets the driver no longer has, one per pass, while more are held than attached.
    while (mTablets.size() > attached)
    {
        // Each pass erases the first tablet that reads as not present. The loop ends when the held
        // count is down to attached or a pass finds nothing to drop; tablets whose flag cannot be
        // read stay.
        bool removed = false;
        for (std::size_t i = 0; i < mTablets.size(); ++i)
        {
            std::uint8_t present = 1;
            if (UItemAccess::ReadFresh(*mTablets[i], kItemTabletPresent, present) == kNoErr &&
                present == 0)
            {
                mTablets.erase(mTablets.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
        if (!removed)
            break;
    }
    return kNoErr;
}

OSErr16 CDriverObject::UpdateAppContainerFromDriver()
{
    std::uint16_t attached = 0;
    std::uint16_t count = 0;
    if (const OSErr16 err = ReadRootCount(kParamAttachedCount, 0, true, attached); err != kNoErr)
        return err;
    if (const OSErr16 err = ReadRootCount(kParamCount, 0, true, count); err != kNoErr)
        return err;
    // An application's key uses its list position as its selector, so entries line up with the
    // driver's positions. A failure midway leaves the list partly grown.
    while (mApplications.size() < count)
    {
        std::unique_ptr<CAppObject> application(new (std::nothrow) CAppObject);
        if (!application)
            return kErrNoMemory;
        CDataKey key = ApplicationsKey();
        key.AddKey(kParamApplication, static_cast<std::uint32_t>(mApplications.size()));
        if (const OSErr16 err = application->Init(key); err != kNoErr)
            return err;
        mApplications.push_back(std::move(application));
    }
    while (mApplications.size() > count)
        mApplications.pop_back();
    return kNoErr;
}

std::uint32_t CDriverObject::GetNumberSubordinate(ESubordinateContainer container)
{
    switch (container)
    {
    case kSubPrimary:
        // The update's result is ignored; the count is whatever is held after it.
        UpdateTabletContainerFromDriver();
        return static_cast<std::uint32_t>(mTablets.size());
    case kSubApplications:
        UpdateAppContainerFromDriver();
        return static_cast<std::uint32_t>(mApplications.size());
    default:
        return 0;
    }
}

CDataGrouping* CDriverObject::GetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    if (container != kSubPrimary && container != kSubApplications)
        return nullptr;
    // The range check refreshes the list first, so the index is checked against the driver's
    // current count.
    if (index >= GetNumberSubordinate(container))
        return nullptr;
    if (container == kSubPrimary)
        return mTablets[index].get();
    return mApplications[index].get();
}

CDataGrouping* CDriverObject::GetHeldSubordinate(std::uint32_t index,
                                                 ESubordinateContainer container)
{
    if (container == kSubPrimary)
        return HeldTablet(index);
    if (container == kSubApplications && index < mApplications.size())
        return mApplications[index].get();
    return nullptr;
}

OSErr16 CDriverObject::DeleteSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    if (container != kSubPrimary)
        return kErrBadRequest;
    CDataGrouping* tablet = GetSubordinate(index, container);
    if (tablet == nullptr)
        return kErrBadRequest;
    // Only marks the tablet gone in the driver; the list entry stays until an update sees it not
    // present.
    const std::uint8_t gone = 0;
    return UItemAccess::Change(*tablet, kItemTabletPresent, gone);
}

OSErr16 CDriverObject::Apply()
{
    // Results of the root items and of each tablet are not collected; the method answers 0
    // regardless.
    ApplyDriverDataItems(kApplyItems);
    for (const auto& tablet : mTablets)
        tablet->Apply();
    return kNoErr;
}

OSErr16 CDriverObject::Reset()
{
    ResetDriverDataItems(kApplyItems);
    for (const auto& tablet : mTablets)
        tablet->Reset();
    return kNoErr;
}

OSErr16 CDriverObject::AddApplication(std::uint16_t& number)
{
    CDataKey key = ApplicationsKey();
    key.AddKey(kParamAddApplication, 0);
    std::uint16_t reply = 0;
    // The driver answers the new entry's position, which number receives before the list is
    // brought up to date to include it.
    if (const OSErr16 err = key.Execute(kCmdCreate, sizeof reply, &reply); err != kNoErr)
        return err;
    number = reply;
    return UpdateAppContainerFromDriver();
}

CAppObject* CDriverObject::FindApplication(EDriverDataItem item, const void* value,
                                           std::size_t size, bool text)
{
    UpdateAppContainerFromDriver();
    // One flat-string buffer serves both kinds of lookup. An identifier fills only its first size
    // bytes, and memcmp compares only those.
    char buffer[DataTypeSize(kTypeFlatString)] = {};
    for (const auto& application : mApplications)
    {
        // Fresh values: the application at a position may have changed in the driver.
        if (UItemAccess::ReadFresh(*application, item, buffer, size) != kNoErr)
            continue;
        if (text ? SameText(buffer, static_cast<const char*>(value))
                 : std::memcmp(buffer, value, size) == 0)
            return application.get();
    }
    return nullptr;
}

CAppObject* CDriverObject::GetApplicationByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return FindApplication(kItemAppName, name, DataTypeSize(kTypeFlatString), true);
}

CAppObject* CDriverObject::GetApplicationByLongName(const char* longName)
{
    if (longName == nullptr)
        return nullptr;
    return FindApplication(kItemAppLongName, longName, DataTypeSize(kTypeFlatString), true);
}

CAppObject* CDriverObject::GetApplicationByAppID(std::uint32_t identifier)
{
    return FindApplication(kItemAppIdentifier, &identifier, sizeof identifier, false);
}

std::uint32_t CDriverObject::GetIndexOfAppObject(const CAppObject* application)
{
    UpdateAppContainerFromDriver();
    for (std::size_t i = 0; i < mApplications.size(); ++i)
        if (mApplications[i].get() == application)
            return static_cast<std::uint32_t>(i);
    return 0;
}

OSErr16 CDriverObject::AssignAppID(const char* longName, std::uint32_t& identifier)
{
    if (longName == nullptr)
        return kErrMissingPointer;
    std::uint32_t proposed = 0;
    // The identifier starts as the sum of the name's bytes taken as signed: "ab" gives 97 + 98 =
    // 195, and a byte above 127 lowers the sum.
    for (const char* c = longName; *c != '\0'; ++c)
        proposed +=
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(*c)));
    char taken[DataTypeSize(kTypeFlatString)] = {};
    // Each clash with another long name moves the proposal up by one and searches again; meeting
    // the same long name keeps the identifier it already has.
    while (CAppObject* holder = GetApplicationByAppID(proposed))
    {
        CDriverData* name = nullptr;
        if (holder->GetDriverDataItem(kItemAppLongName, name) != kNoErr || name == nullptr)
            return kErrBadRequest;
        if (const OSErr16 err = name->GetValue(taken); err != kNoErr)
            return err;
        if (SameText(taken, longName))
            break; // the long name has this identifier already
        ++proposed;
    }
    identifier = proposed;
    return kNoErr;
}

OSErr16 CDriverObject::FixupApplication(std::uint32_t& index)
{
    if (index >= mApplications.size() || !mApplications[index])
        return kErrBadRequest;
    CAppObject& added = *mApplications[index];
    std::uint32_t identifier = 0;
    char longName[DataTypeSize(kTypeFlatString)] = {};
    char name[DataTypeSize(kTypeFlatString)] = {};
    // Any failed read ends the merge before the list or the driver is touched.
    if (const OSErr16 err = UItemAccess::Read(added, kItemAppIdentifier, identifier); err != kNoErr)
        return err;
    if (const OSErr16 err = UItemAccess::Read(added, kItemAppLongName, longName); err != kNoErr)
        return err;
    if (const OSErr16 err = UItemAccess::Read(added, kItemAppName, name); err != kNoErr)
        return err;

    // The lookup returns the first match in list order; getting the new entry itself means no
    // earlier entry has this long name.
    CAppObject* duplicate = GetApplicationByLongName(longName);
    if (duplicate == &added)
    {
        // An older entry of the same name that has no long name yet takes this one's.
        duplicate = GetApplicationByName(name);
        char otherLongName[DataTypeSize(kTypeFlatString)] = {};
        if (duplicate != nullptr && duplicate != &added &&
            UItemAccess::Read(*duplicate, kItemAppLongName, otherLongName) == kNoErr &&
            otherLongName[0] == '\0')
            UItemAccess::Change(*duplicate, kItemAppLongName, longName);
        else
            duplicate = nullptr;
    }

    // The new entry stays only when no duplicate was found and it has a long name. Every other
    // case falls through to its deletion.
    if (duplicate == nullptr && longName[0] != '\0')
    {
        // An identifier of 0 counts as none; one is proposed and written before the list is
        // refreshed.
        if (identifier == 0)
        {
            if (const OSErr16 err = AssignAppID(longName, identifier); err != kNoErr)
                return err;
            if (const OSErr16 err = UItemAccess::Change(added, kItemAppIdentifier, identifier);
                err != kNoErr)
                return err;
        }
        return UpdateAppContainerFromDriver();
    }

    // The new entry goes; index names the entry kept. A duplicate is always found before the
    // new entry, so its position stays the same once the new one is gone.
    const std::uint32_t addedPosition = index;
    // Without a duplicate, for example a new entry with an empty long name, the caller's index
    // becomes kNoApplication.
    const std::uint32_t kept =
        duplicate != nullptr ? GetIndexOfAppObject(duplicate) : kNoApplication;
    CDataKey key = ApplicationsKey();
    // The new entry is addressed by its list position under the add-application parameter.
    key.AddKey(kParamAddApplication, addedPosition);
    if (const OSErr16 err = key.Execute(kCmdDelete, 0, nullptr); err != kNoErr)
        return err;
    index = kept;
    return UpdateAppContainerFromDriver();
}
