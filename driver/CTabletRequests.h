// The values a tablet answers by name.
#pragma once

#include "driver/SSettingsNode.h"
#include "driver/SStoreRequest.h"

/// Handlers of a tablet (2, n): its presence flag, the counts of its records and pop-up menus,
/// the record in use, the creation and deletion of its per-application pop-up menus and
/// controls, and the progress of a calibration run.
class CTabletRequests
{
public:
    static OSErr16 Presence(const SStoreRequest& request);
    /// A deleted tablet or record keeps its index; only its presence flag answers, 0.
    static OSErr16 PresenceOfGone(const SStoreRequest& request);
    /// (28, 4) and (251, 4): the records known, and those not deleted.
    static OSErr16 RecordCount(const SStoreRequest& request);
    /// (28, 9, by id), (7, 0): the number of pop-up menus, one per function set.
    static OSErr16 PopupMenuCount(const SStoreRequest& request);
    static OSErr16 CurrentRecord(const SStoreRequest& request);
    /// (157) for pop-up menus, (158) for controls: create copies the set for all applications;
    /// delete by index or by application removes one, never the set for all applications.
    static OSErr16 AddFunctionSet(const SStoreRequest& request);
    /// Writing 0 starts a calibration run whose progress grows over time; any other number is
    /// held and read back.
    static OSErr16 CalibrationProgress(const SStoreRequest& request);

private:
    using NodeList = std::vector<std::unique_ptr<SSettingsNode>>;
    static OSErr16 CreateFunctionSet(const SStoreRequest& request, NodeList& list);
    static OSErr16 DeleteFunctionSet(const SStoreRequest& request, NodeList& list);
};
