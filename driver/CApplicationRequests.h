// The values the application list and each application answer by name.
#pragma once

#include "driver/SStoreRequest.h"

/// Handlers of the application list (18) and of an application (9, n): the count, creation and
/// deletion of applications, and an application's identifier.
class CApplicationRequests
{
public:
    static OSErr16 Count(const SStoreRequest& request);
    /// (142): create appends an application; delete at a selector removes it and, when no other
    /// application has its identifier, every setting kept for it.
    static OSErr16 Add(const SStoreRequest& request);
    static OSErr16 AppId(const SStoreRequest& request);

private:
    static OSErr16 Create(const SStoreRequest& request);
    static OSErr16 Delete(CSettingsStore& store, std::uint32_t index);
};
