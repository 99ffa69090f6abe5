// Exchange of transit records with the driver's message port.
#include "link/CMessagingClient.h"

#include "platform/messageport/CRemoteMessagePort.h"

#include <cstring>
#include <new>

CMessagingClient::CMessagingClient() = default;
CMessagingClient::~CMessagingClient() = default;

OSErr16 CMessagingClient::AllocateAndInitInstance(std::unique_ptr<CMessagingClient>& client,
                                                  const std::string& portName, double sendTimeout,
                                                  double receiveTimeout)
{
    client.reset(new (std::nothrow) CMessagingClient);
    if (!client)
        return kErrNoMemory;
    return client->Init(portName, sendTimeout, receiveTimeout);
}

OSErr16 CMessagingClient::Init(const std::string& portName, double sendTimeout,
                               double receiveTimeout)
{
    mSendTimeout = sendTimeout;
    mReceiveTimeout = receiveTimeout;
    mpPort = CRemoteMessagePort::Open(portName, sendTimeout, receiveTimeout);
    return mpPort ? kNoErr : kErrGeneric;
}

OSErr16 CMessagingClient::SendRequest(ECommand command, const OBJECT_KEY* keys, std::uint32_t size,
                                      void* data, TransitRecordReturn* reply,
                                      std::uint32_t messageID)
{
    TransitRecord record;
    if (keys != nullptr)
        std::memcpy(record.header.keys, keys, sizeof record.header.keys);
    record.header.dataSize = size;
    record.header.origin = kTransitOrigin;
    record.header.command = command;
    record.header.dataAddress = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data));
    record.data = data;
    const OSErr16 result = SendRequest(&record, messageID);
    if (reply != nullptr)
        *reply = record.reply;
    return result;
}

std::int64_t CMessagingClient::ServerProcess() const
{
    return mpPort ? mpPort->PeerProcess() : 0;
}

OSErr16 CMessagingClient::SendRequest(TransitRecord* record, std::uint32_t messageID)
{
    if (record == nullptr)
        return kErrMissingPointer;
    record->reply.status = kErrGeneric;
    record->reply.detail = 0;
    const std::uint32_t dataSize = record->header.dataSize;
    if (dataSize != 0 && record->data == nullptr)
        return kErrMissingPointer; // nothing to send the value from or to receive it into
    if (!mpPort)
        return kErrGeneric;

    // The request buffer is kept between requests so a steady stream of requests allocates
    // nothing.
    mRequest.resize(kTransitHeaderSize + dataSize);
    std::memcpy(mRequest.data(), &record->header, kTransitHeaderSize);
    if (dataSize != 0)
        std::memcpy(mRequest.data() + kTransitHeaderSize, record->data, dataSize);

    std::span<const std::uint8_t> reply;
    if (mpPort->SendRequest(messageID, mRequest, reply) != CRemoteMessagePort::EStatus::kOK)
        return kErrGeneric;

    // A reply too short for its header, or for the value it claims to carry, counts as no
    // reply: the caller's buffer is left as it was.
    if (reply.size() < kReplyHeaderSize)
        return kErrGeneric;
    TransitRecordReturn header;
    std::memcpy(&header, reply.data(), kReplyHeaderSize);
    const auto result = static_cast<OSErr16>(header.status & 0xFFFF);
    if (result == kNoErr)
    {
        if (reply.size() < kReplyHeaderSize + dataSize)
            return kErrGeneric;
        if (dataSize != 0)
            std::memcpy(record->data, reply.data() + kReplyHeaderSize, dataSize);
    }
    record->reply = header;
    return result;
}
