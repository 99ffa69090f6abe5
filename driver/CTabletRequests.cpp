// The values a tablet answers by name.
#include "driver/CTabletRequests.h"

#include "driver/CSettingsStore.h"
#include "driver/EDriverParameter.h"
#include "driver/UValueBytes.h"
#include "link/ECommand.h"

#include <algorithm>

namespace
{
// Calibration progress: past 100 after the first stage, past 200 when done.
constexpr double kCalibrationUnitsPerSecond = 60;
// Progress stops here: at 60 units a second, a run reaches 202 about 3.4 seconds after it starts
// and reads 202 from then on.
constexpr std::int64_t kCalibrationDone = 202;
} // namespace

// The lambda is the deletion that request.Presence runs when it deletes; it only sets the gone
// flag, so the tablet node stays in its list and later tablets keep their indexes.
OSErr16 CTabletRequests::Presence(const SStoreRequest& request)
{
    return request.Presence(
        [&]
        {
            request.Node().gone = true;
            request.store.MarkChanged();
        });
}

// Once an item is gone, reading its presence answers 0 and writing 0 succeeds without changing
// anything. Any other write is refused, so a gone item cannot be brought back; for example,
// writing 1 answers kErrNotSupported. A get-default answers kErrNotFound, as every parameter other
// than presence does.
OSErr16 CTabletRequests::PresenceOfGone(const SStoreRequest& request)
{
    if (request.key.parameter != kParamPresence)
        return kErrNotFound;
    if (request.IsGet())
        return request.Answer(0);
    // An empty value is refused before it is read as an integer.
    if (request.IsSet() && !request.value.empty() && request.ValueAsInteger() == 0)
        return kNoErr;
    return request.command == kCmdGetDefault ? kErrNotFound : kErrNotSupported;
}

// Gone records keep their places in the list, so the plain count includes them and bounds the
// valid record indexes; the attached count skips them. For example, 5 records with 2 gone answer 5
// and 3.
OSErr16 CTabletRequests::RecordCount(const SStoreRequest& request)
{
    if (request.key.selector != kParamRecord)
        return kErrNotFound;
    const auto& records = request.Node().entries;
    std::size_t count = records.size();
    if (request.key.parameter == kParamAttachedCount)
        count = static_cast<std::size_t>(std::count_if(
            records.begin(), records.end(), [](const auto& record) { return !record->gone; }));
    return request.ReadOnly(static_cast<std::int64_t>(count));
}

OSErr16 CTabletRequests::PopupMenuCount(const SStoreRequest& request)
{
    if (!request.IsGet())
        return kErrNotSupported;
    // The count includes the set for all applications, which BuildTablet always adds, so a tablet
    // with no per-application menus answers 1.
    return request.Answer(static_cast<std::int64_t>(request.Node().popupMenus.size()));
}

OSErr16 CTabletRequests::CurrentRecord(const SStoreRequest& request)
{
    // The store works out the record from the tablet node and the tablet's index.
    return request.ReadOnly(
        request.store.CurrentRecord(request.Node(), request.target.tabletIndex));
}

OSErr16 CTabletRequests::AddFunctionSet(const SStoreRequest& request)
{
    SSettingsNode& tablet = request.Node();
    // Any parameter other than kParamAddPopupMenu selects the controls sets.
    NodeList& list =
        request.key.parameter == kParamAddPopupMenu ? tablet.popupMenus : tablet.controlsSets;
    if (request.command == kCmdCreate)
        return CreateFunctionSet(request, list);
    if (request.command == kCmdDelete)
        return DeleteFunctionSet(request, list);
    return kErrNotSupported;
}

OSErr16 CTabletRequests::CreateFunctionSet(const SStoreRequest& request, NodeList& list)
{
    if (request.value.size() < 2)
        return kErrMalformed;
    // An empty list has no set to copy.
    if (list.empty())
        return kErrNotSupported;
    if (list.size() >= CSettingsStore::kMaxFunctionSets)
        return kErrNoMemory;
    // A new application's pop-up menu or controls start out as those for all applications;
    // the caller then writes the application identifier.
    auto source =
        std::find_if(list.begin(), list.end(), [](const auto& set) { return set->appId == 0; });
    // If no set is for all applications, the first set is copied instead; the list is non-empty
    // here, so front() is valid.
    auto copy = (source != list.end() ? *source : list.front())->Clone();
    // Until the caller writes the identifier, the list holds two sets with appId 0. A later create
    // copies the first of these, which is the older set.
    copy->appId = 0;
    list.push_back(std::move(copy));
    request.store.MarkChanged();
    // The new set is last. With the shared set and one per-application set already present, it
    // answers index 2.
    return request.AnswerIndex(list.size() - 1);
}

OSErr16 CTabletRequests::DeleteFunctionSet(const SStoreRequest& request, NodeList& list)
{
    // The set for all applications is the tablet's own and cannot go.
    const OBJECT_KEY& key = request.key;
    // By index, the selector is a position in the list; otherwise, it is an application
    // identifier.
    if (key.mode == kAddrByIndex)
    {
        if (key.selector >= list.size())
            return kErrNotFound;
        if (list[key.selector]->appId == 0)
            return kErrNotSupported;
        // Erasing shifts later sets down by one, so an index read before the call now names the
        // next set.
        list.erase(list.begin() + key.selector);
        request.store.MarkChanged();
        return kNoErr;
    }
    if (key.selector == 0)
        return kErrNotSupported;
    const std::size_t before = list.size();
    // Every set with this identifier is removed, not just the first.
    std::erase_if(list, [&](const auto& set) { return set->appId == key.selector; });
    if (list.size() == before)
        return kErrNotFound;
    request.store.MarkChanged();
    return kNoErr;
}

OSErr16 CTabletRequests::CalibrationProgress(const SStoreRequest& request)
{
    CSettingsStore& store = request.store;
    SSettingsNode& tablet = request.Node();
    // Runtime state is kept per tablet index, apart from the settings tree.
    CSettingsStore::STabletRuntime& runtime = store.Runtime(request.target.tabletIndex);
    if (request.IsSet())
    {
        if (!SStoreRequest::IsIntegerSize(request.value.size()))
            return kErrMalformed;
        const std::int64_t number = request.ValueAsInteger();
        // -1 means no run is timing, which the read below tests with >= 0.
        runtime.calibrationStart = number == 0 ? store.Now() : -1;
        // The number is kept in two bytes. A non-zero write is what later reads return, because
        // timing is off.
        tablet.SetUser(kParamCalibrationProgress, 0, UValueBytes::Integer(number, 2));
        return kNoErr;
    }
    std::int64_t progress = 0;
    // For example, 1.5 seconds after the start the progress is 90; after 4 seconds, 240 is cut to
    // 202.
    if (runtime.calibrationStart >= 0)
        progress = std::min<std::int64_t>(
            kCalibrationDone, static_cast<std::int64_t>((store.Now() - runtime.calibrationStart) *
                                                        kCalibrationUnitsPerSecond));
    else if (const std::string* held = tablet.FindUser(kParamCalibrationProgress, 0))
        progress = UValueBytes::ToInteger(*held, true);
    return request.ReadOnly(progress);
}
