// The values a tool record answers by name, and the making and removal of records.
#pragma once

#include "driver/SStoreRequest.h"

struct SSettingsNode;

/// Handlers of a tablet's tool records (4, n): the record's identity (tool type, serial
/// identifier, tool number, application), its presence flag, and the creation of a record for
/// an application (173 of the tablet).
class CToolRecordRequests
{
public:
    /// (115), (38), (37), (116): fields of the record, not stored values.
    static OSErr16 Identity(const SStoreRequest& request);
    static OSErr16 Presence(const SStoreRequest& request);
    /// (173) of a tablet: tool type, tool number, serial and application in 12 bytes; answers
    /// the index of the record, made from the tool's record for all applications if new.
    static OSErr16 Create(const SStoreRequest& request);
    /// Marks a record gone: its index stays taken, so the pane's accounting of records holds;
    /// its own mapping goes with it.
    static void Delete(CSettingsStore& store, SSettingsNode& tablet, SSettingsNode& record);
};
