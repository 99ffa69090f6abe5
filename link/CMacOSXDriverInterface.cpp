// The message-port driver interface.
#include "link/CMacOSXDriverInterface.h"

#include "platform/bundle/CBundle.h"

OSErr16 CMacOSXDriverInterface::Init()
{
    if (CMessagingClient::AllocateAndInitInstance(mpClient, kPrimaryPortName, kSendTimeout,
                                                  kReceiveTimeout) == kNoErr)
        return kNoErr;
    // AllocateAndInitInstance keeps a client whose Init failed, so it is dropped before the
    // fallback name is tried.
    mpClient.reset();
    if (CMessagingClient::AllocateAndInitInstance(mpClient, kFallbackPortName, kSendTimeout,
                                                  kReceiveTimeout) == kNoErr)
        return kNoErr;
    // When both names fail, mpClient keeps the failed fallback client; its SendRequest then
    // answers kErrGeneric.
    return kErrNoDriverPort;
}

OSErr16 CMacOSXDriverInterface::SendToDriver(ECommand command, const OBJECT_KEY* keys,
                                             std::uint32_t size, void* data)
{
    if (!mpClient)
        return kErrGeneric;
    // The reply header is received but only the returned status is passed on.
    TransitRecordReturn reply;
    return mpClient->SendRequest(command, keys, size, data, &reply, kMessageID);
}

std::int64_t CMacOSXDriverInterface::DriverProcess() const
{
    return mpClient ? mpClient->ServerProcess() : 0;
}

OSErr16 CMacOSXDriverInterface::GetControlPanelVersion(FileVersion& version)
{
    const auto bundle = CBundle::FindByIdentifier(kConsumerControlPanelBundleIdentifier);
    if (!bundle)
        return kErrGeneric;
    // The version is read from the bundle with the pane's identifier, not from the driver.
    version = FileVersion::FromPackedNumber(bundle->VersionNumber());
    return kNoErr;
}
