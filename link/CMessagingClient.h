// One remote message port of the driver, and the exchange of transit records over it.
#pragma once

#include "link/ECommand.h"
#include "link/OBJECT_KEY.h"
#include "link/TransitRecord.h"

#include <memory>
#include <string>
#include <vector>

class CRemoteMessagePort;

/// Turns a request into a transit record, sends it on the driver's port and reads the reply.
class CMessagingClient
{
public:
    CMessagingClient();
    ~CMessagingClient();
    CMessagingClient(const CMessagingClient&) = delete;
    CMessagingClient& operator=(const CMessagingClient&) = delete;

    /// Makes a client into client (which keeps it even if Init fails) and initialises it.
    static OSErr16 AllocateAndInitInstance(std::unique_ptr<CMessagingClient>& client,
                                           const std::string& portName, double sendTimeout,
                                           double receiveTimeout);

    /// Opens the named port; 0 if it exists, kErrGeneric if not.
    OSErr16 Init(const std::string& portName, double sendTimeout, double receiveTimeout);

    /// Builds a transit record from the arguments and exchanges it; copies the reply header
    /// into reply when one is given.
    OSErr16 SendRequest(ECommand command, const OBJECT_KEY* keys, std::uint32_t size, void* data,
                        TransitRecordReturn* reply, std::uint32_t messageID);
    /// Sends the record's header and value and reads the reply. On result 0 the reply's value
    /// replaces the record's value; on any failure the value buffer is untouched.
    OSErr16 SendRequest(TransitRecord* record, std::uint32_t messageID);

    /// The process id of the server on the port's open connection; 0 while none is open.
    std::int64_t ServerProcess() const;

    double SendTimeout() const { return mSendTimeout; }
    double ReceiveTimeout() const { return mReceiveTimeout; }

private:
    double mSendTimeout = 0;
    double mReceiveTimeout = 0;
    std::unique_ptr<CRemoteMessagePort> mpPort;
    std::vector<std::uint8_t> mRequest;
};
