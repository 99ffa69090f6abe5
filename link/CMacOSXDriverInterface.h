// The driver interface that talks to the driver's message port.
#pragma once

#include "link/CDriverInterface.h"
#include "link/CMessagingClient.h"
#include "link/DriverProtocol.h"

#include <memory>

/// The identifier of the pane's own bundle.
inline constexpr const char* kConsumerControlPanelBundleIdentifier = "com.kolvo.Penvia";

/// Reaches the driver through its message port, under the primary name or, failing that, the
/// fallback name.
class CMacOSXDriverInterface : public CDriverInterface
{
public:
    static constexpr const char* kPrimaryPortName = kDriverPortName;
    static constexpr const char* kFallbackPortName = kDriverFallbackPortName;
    static constexpr double kSendTimeout = 1.0;
    static constexpr double kReceiveTimeout = 1.0;
    /// The mode in which a reply is awaited; replies here are awaited on the socket alone.
    static constexpr const char* kReplyMode = "PrivateTabletDriverRequestMode";
    static constexpr std::uint32_t kMessageID = 0;

    OSErr16 SendToDriver(ECommand command, const OBJECT_KEY* keys, std::uint32_t size,
                         void* data) override;
    OSErr16 GetControlPanelVersion(FileVersion& version) override;
    OSErr16 Init() override;
    std::int64_t DriverProcess() const override;

private:
    std::unique_ptr<CMessagingClient> mpClient;
};
