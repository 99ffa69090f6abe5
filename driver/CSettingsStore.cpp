// The driver's settings tree, the way of a request through it, and which tool and tablet are
// in use.
#include "driver/CSettingsStore.h"

#include "driver/CKeyPathWalk.h"
#include "driver/CMappingRequests.h"
#include "driver/CPlainValueRequests.h"
#include "driver/CRequestRoutes.h"
#include "driver/CTabletRequests.h"
#include "driver/CTreeBuilder.h"
#include "driver/EDriverParameter.h"
#include "driver/UValueBytes.h"
#include "link/DriverProtocol.h"
#include "link/ECommand.h"

#include <algorithm>
#include <chrono>

CSettingsStore::CSettingsStore(SDeviceProfile profile) : mProfile(std::move(profile))
{
    mpRoot = CTreeBuilder(mProfile).BuildRoot();
    mRuntime.resize(mProfile.tablets.size());
    for (std::size_t i = 0; i < mProfile.tablets.size(); ++i)
    {
        mRuntime[i].tool = CSimulatedTool(mProfile.tablets[i].script);
        mRuntime[i].tool.ResumeScript(0);
    }
    const auto start = std::chrono::steady_clock::now();
    mClock = [start]
    { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

CSettingsStore::~CSettingsStore() = default;

namespace
{
/// Whether a path names the desktop screens a client reports; only the system object serves
/// that value.
bool IsScreensReport(const OBJECT_KEY* keys)
{
    const std::uint16_t count = CountObjectKeys(keys);
    return count > 0 && keys[count - 1].parameter == kParamDesktopScreens;
}

/// Whether a path asks to perform a pop-up menu entry, which changes no setting either.
bool IsEntryPerform(const OBJECT_KEY* keys)
{
    const std::uint16_t count = CountObjectKeys(keys);
    return count > 0 && keys[count - 1].parameter == kParamPerformEntry;
}
} // namespace

SSettingsNode* CSettingsStore::Tablet(std::size_t index) const
{
    return index < mpRoot->entries.size() ? mpRoot->entries[index].get() : nullptr;
}

SSettingsNode& CSettingsStore::Applications()
{
    return *mpRoot->FindChild(kParamApplications, 0, kAddrByIndex);
}

// ---------------------------------------------------------------------------------------------
// A request's way: the command checked, the path walked to an object, and the value served by
// the handler of its family or else from the value table of the object's kind.

OSErr16 CSettingsStore::Execute(std::uint32_t command, const OBJECT_KEY* keys,
                                std::span<std::uint8_t> value)
{
    switch (command)
    {
    case kCmdGet:
    case kCmdSet:
    case kCmdCreate:
    case kCmdDelete:
    case kCmdGetDefault:
    case kCmdReserved7:
        break;
    default:
        return kErrNotSupported;
    }
    if (IsObjectKeyValid(keys) != kNoErr)
        return kErrMalformed;
    if (InTransaction() && mRequester != mTransactionOwner)
    {
        // Another client's changes are under way: the others read the settings as they were
        // before (a save writes those too) and change nothing until they are kept or taken back
        // (the pane may still say that it runs, report its screens or have a pop-up menu entry
        // performed: these are no settings).
        const bool reads = command == kCmdGet || command == kCmdGetDefault ||
                           command == kCmdReserved7;
        const bool runningFlag = CountObjectKeys(keys) == 1 && keys[0].parameter == kParamRunning;
        if (!reads && !runningFlag && !IsScreensReport(keys) && !IsEntryPerform(keys))
            return kErrBusy;
        OSErr16 result = kNoErr;
        WithCommittedSettings([&] { result = ExecuteOnPath(command, keys, value); });
        return result;
    }
    return ExecuteOnPath(command, keys, value);
}

OSErr16 CSettingsStore::ExecuteOnPath(std::uint32_t command, const OBJECT_KEY* keys,
                                      std::span<std::uint8_t> value)
{
    SRequestTarget target;
    const OSErr16 result =
        CKeyPathWalk(*this).Resolve(command, keys, CountObjectKeys(keys), target);
    if (result != kNoErr)
        return result;
    return ExecuteOnTarget(command, target, value);
}

OSErr16 CSettingsStore::ExecuteOnTarget(std::uint32_t command, SRequestTarget& target,
                                        std::span<std::uint8_t> value)
{
    SSettingsNode& node = *target.node;
    if (target.restCount == 0)
    {
        // The path names an object itself: only a mapping set can be deleted that way.
        if (command == kCmdDelete)
            return CMappingRequests::DeleteSet(*this, target);
        if (command == kCmdReserved7)
            return CRequestRoutes::Describe(target, OBJECT_KEY{}, value);
        return kErrNotSupported;
    }
    if (target.restCount == 2 && node.kind == ENodeKind::kTablet && !node.gone &&
        target.rest[0].parameter == kParamCount && target.rest[1].parameter == kParamPopup)
    {
        // (28, 9, by id), (7, 0): the number of pop-up menus, one per function set.
        if (command == kCmdReserved7)
            return CRequestRoutes::Describe(target, target.rest[0], value);
        const SStoreRequest request{*this, command, target, target.rest[0], value};
        return CTabletRequests::PopupMenuCount(request);
    }
    if (target.restCount != 1)
        return kErrNotFound;

    const SStoreRequest request{*this, command, target, target.rest[0], value};
    if (node.gone)
        return CTabletRequests::PresenceOfGone(request);
    if (command == kCmdReserved7)
        return CRequestRoutes::Describe(target, request.key, value);
    if (const SRequestRoute* route = CRequestRoutes::Find(node.kind, request.key.parameter))
        return route->handler(request);
    const SParamSpec* paramSpec = CParameterSchema::Find(node.kind, request.key.parameter);
    if (paramSpec == nullptr)
        return kErrNotFound;
    if (request.IsSet())
        if (const OSErr16 err = CMappingRequests::CheckSet(request, *paramSpec); err != kNoErr)
            return err;
    return CPlainValueRequests::Execute(request, *paramSpec);
}

// ---------------------------------------------------------------------------------------------
// The displays the driver maps to, and the screens a client reports.

void CSettingsStore::SetDisplays(std::vector<SDisplayProfile> displays)
{
    if (!displays.empty())
        mProfile.displays = std::move(displays);
}

void CSettingsStore::ReportScreens(std::vector<SDisplayProfile> screens)
{
    mReportedScreens = std::move(screens);
    if (mScreensReportedHandler)
        mScreensReportedHandler();
}

// ---------------------------------------------------------------------------------------------
// A client's changes as one.

OSErr16 CSettingsStore::Transaction(std::uint8_t step)
{
    if (step == kTransactionBegin)
    {
        if (InTransaction())
            return mTransactionOwner == mRequester ? kErrBadRequest : kErrBusy;
        mpBeforeTransaction = mpRoot->Clone();
        mTransactionOwner = mRequester;
        return kNoErr;
    }
    if (!InTransaction() || mTransactionOwner != mRequester)
        return kErrBadRequest;
    if (step == kTransactionCommit)
    {
        mpBeforeTransaction.reset();
        // A save made meanwhile wrote the settings from before: the kept ones are newer.
        MarkChanged();
    }
    else if (step == kTransactionAbort)
        AbortTransaction();
    else
        return kErrBadRequest;
    return kNoErr;
}

void CSettingsStore::ConnectionClosed(std::uint64_t connection)
{
    if (InTransaction() && mTransactionOwner == connection)
        AbortTransaction();
}

void CSettingsStore::AbortTransaction()
{
    if (!InTransaction())
        return;
    mpRoot = std::move(mpBeforeTransaction);
    MarkChanged();
}

// ---------------------------------------------------------------------------------------------
// Tablets that come and go while the driver runs.

std::uint16_t CSettingsStore::AttachTablet(const STabletProfile& tablet,
                                           const std::string& identity)
{
    for (std::size_t i = 0; i < mRuntime.size(); ++i)
        if (mRuntime[i].unplugged && mRuntime[i].identity == identity &&
            mProfile.tablets[i].model == tablet.model)
        {
            mRuntime[i].unplugged = false;
            mRuntime[i].tool = CSimulatedTool();
            mpRoot->entries[i]->gone = false;
            if (mpBeforeTransaction && i < mpBeforeTransaction->entries.size())
                mpBeforeTransaction->entries[i]->gone = false;
            return static_cast<std::uint16_t>(i);
        }
    const std::size_t index = mpRoot->entries.size();
    if (index >= kNone16)
        return kNone16;
    mProfile.tablets.push_back(tablet);
    const CTreeBuilder builder(mProfile);
    mpRoot->entries.push_back(builder.BuildTablet(mProfile.tablets.back(),
                                                  static_cast<std::uint16_t>(index)));
    // Changes under way as one keep their copy of the tree whole: the tablet is there too.
    if (mpBeforeTransaction)
        mpBeforeTransaction->entries.push_back(
            builder.BuildTablet(mProfile.tablets.back(), static_cast<std::uint16_t>(index)));
    STabletRuntime runtime;
    runtime.identity = identity;
    mRuntime.push_back(std::move(runtime));
    return static_cast<std::uint16_t>(index);
}

void CSettingsStore::DetachTablet(std::size_t index)
{
    if (index >= mRuntime.size() || mRuntime[index].identity.empty())
        return;
    mRuntime[index].unplugged = true;
    mRuntime[index].tool = CSimulatedTool();
    mpRoot->entries[index]->gone = true;
    if (mpBeforeTransaction && index < mpBeforeTransaction->entries.size())
        mpBeforeTransaction->entries[index]->gone = true;
}

std::uint16_t CSettingsStore::AttachedTablet(const std::string& identity) const
{
    for (std::size_t i = 0; i < mRuntime.size(); ++i)
        if (!mRuntime[i].unplugged && !mRuntime[i].identity.empty() &&
            mRuntime[i].identity == identity && !mpRoot->entries[i]->gone)
            return static_cast<std::uint16_t>(i);
    return kNone16;
}

int CSettingsStore::ToolOf(std::size_t tablet, std::uint16_t type, std::uint32_t serial)
{
    if (tablet >= mProfile.tablets.size())
        return -1;
    std::vector<SToolProfile>& tools = mProfile.tablets[tablet].tools;
    const SToolProfile* model = nullptr;
    for (std::size_t i = 0; i < tools.size(); ++i)
    {
        if (tools[i].type == type && tools[i].serial == serial)
            return static_cast<int>(i);
        if (model == nullptr && tools[i].type == type)
            model = &tools[i];
    }
    if (model == nullptr || tools.size() >= kMaxRecords)
        return -1;
    if (serial != 0 && model->serial == 0)
    {
        // The first pen of a kind that tells its serial takes over the tool the tablet came
        // with, and whatever was set for it before the pen was first used.
        const std::uint32_t from = model->serial;
        const auto index = static_cast<int>(model - tools.data());
        tools[static_cast<std::size_t>(index)].serial = serial;
        for (const auto& record : mpRoot->entries[tablet]->entries)
            if (record->toolType == type && record->serial == from)
                record->serial = serial;
        if (SSettingsNode* mappings =
                mpRoot->entries[tablet]->FindChild(kParamMapping, 0, kAddrByIndex))
            for (const auto& set : mappings->entries)
                if (set->serial == from && set->toolNumber == model->toolNumber)
                    set->serial = serial;
        MarkChanged();
        return index;
    }
    SToolProfile tool = *model;
    tool.serial = serial;
    tool.known = false;
    tools.push_back(std::move(tool));
    return static_cast<int>(tools.size() - 1);
}

// ---------------------------------------------------------------------------------------------
// The current tablet and the current record.

SSettingsNode* CSettingsStore::RecordOfTool(SSettingsNode& tablet, int toolIndex,
                                            std::uint16_t* index)
{
    if (tablet.position >= mProfile.tablets.size())
        return nullptr;
    const STabletProfile& profile = mProfile.tablets[tablet.position];
    if (toolIndex < 0 || static_cast<std::size_t>(toolIndex) >= profile.tools.size())
        return nullptr;
    const SToolProfile& tool = profile.tools[static_cast<std::size_t>(toolIndex)];
    for (std::size_t i = 0; i < tablet.entries.size(); ++i)
    {
        SSettingsNode& record = *tablet.entries[i];
        if (!record.gone && record.appId == 0 && record.serial == tool.serial &&
            record.toolType == tool.type)
        {
            if (index != nullptr)
                *index = static_cast<std::uint16_t>(i);
            return &record;
        }
    }
    // A tool met for the first time, or whose record was deleted, is known as soon as it is
    // used, with a mapping of its own.
    if (tablet.entries.size() >= kMaxRecordIndexes)
        return nullptr;
    const CTreeBuilder builder(mProfile);
    tablet.entries.push_back(builder.BuildRecord(profile, tool, 0));
    if (SSettingsNode* mappings = tablet.FindChild(kParamMapping, 0, kAddrByIndex))
        if (std::none_of(mappings->entries.begin(), mappings->entries.end(),
                         [&](const auto& set) {
                             return set->appId == 0 && set->serial == tool.serial &&
                                    set->toolNumber == tool.toolNumber;
                         }))
            mappings->entries.push_back(
                builder.BuildMappingSet(profile, 0, tool.serial, tool.toolNumber));
    MarkChanged();
    if (index != nullptr)
        *index = static_cast<std::uint16_t>(tablet.entries.size() - 1);
    return tablet.entries.back().get();
}

std::uint16_t CSettingsStore::CurrentRecord(SSettingsNode& tablet, std::size_t tabletIndex)
{
    STabletRuntime& runtime = mRuntime[tabletIndex];
    const SToolReading reading = runtime.tool.ReadingAt(Now());
    std::uint16_t index = 0;
    if (reading.proximity && RecordOfTool(tablet, reading.tool, &index) != nullptr)
        runtime.lastRecord = index;
    if (runtime.lastRecord >= tablet.entries.size())
        return kNone16;
    return runtime.lastRecord;
}

std::uint16_t CSettingsStore::CurrentTablet()
{
    const double now = Now();
    for (std::size_t i = 0; i < mpRoot->entries.size(); ++i)
        if (!mpRoot->entries[i]->gone && mRuntime[i].tool.ReadingAt(now).proximity)
            return static_cast<std::uint16_t>(i);
    if (const std::string* chosen = mpRoot->FindUser(kParamCurrentTablet, 0))
    {
        const auto index = static_cast<std::size_t>(UValueBytes::ToInteger(*chosen));
        if (index < mpRoot->entries.size() && !mpRoot->entries[index]->gone)
            return static_cast<std::uint16_t>(index);
    }
    if (mProfile.currentTablet < 0)
        return kNone16;
    for (std::size_t i = 0; i < mpRoot->entries.size(); ++i)
        if (!mpRoot->entries[i]->gone)
            return static_cast<std::uint16_t>(i);
    return kNone16;
}

SSettingsNode* CSettingsStore::MappingSetOfCurrentTool(SSettingsNode& tablet,
                                                       std::size_t tabletIndex)
{
    SSettingsNode* mappings = tablet.FindChild(kParamMapping, 0, kAddrByIndex);
    if (mappings == nullptr)
        return nullptr;
    // The mapping of the tool in use, else of the first pen: what calibration works on.
    const std::uint16_t current = CurrentRecord(tablet, tabletIndex);
    SSettingsNode* record =
        current < tablet.entries.size() ? tablet.entries[current].get() : nullptr;
    if (record == nullptr || record->gone || record->kind != ENodeKind::kPenRecord)
    {
        record = nullptr;
        for (auto& candidate : tablet.entries)
            if (!candidate->gone && candidate->kind == ENodeKind::kPenRecord &&
                candidate->appId == 0)
            {
                record = candidate.get();
                break;
            }
    }
    if (record == nullptr)
        return nullptr;
    for (auto& set : mappings->entries)
        if (set->appId == record->appId && set->serial == record->serial &&
            set->toolNumber == record->toolNumber)
            return set.get();
    return nullptr;
}
