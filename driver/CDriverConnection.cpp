// A client connection to the driver port, for tabletctl, tests and benchmarks.
#include "driver/CDriverConnection.h"

#include "link/TransitRecord.h"
#include "platform/messageport/CRemoteMessagePort.h"

#include <algorithm>
#include <cstring>

OSErr16 CDriverConnection::SlowRequest(std::uint32_t command, const OBJECT_KEY* keys,
                                       std::vector<std::uint8_t>& value, double seconds)
{
    const double usual = mpPort->ReceiveTimeout();
    mpPort->SetReceiveTimeout(std::max(usual, seconds));
    const OSErr16 result = Request(command, keys, value);
    // The usual timeout comes back whatever the result, so later plain requests keep their short
    // wait.
    mpPort->SetReceiveTimeout(usual);
    return result;
}

void CDriverConnection::KeepConnection(bool keep)
{
    mpPort->KeepConnection(keep);
}

CDriverConnection::CDriverConnection(std::unique_ptr<CRemoteMessagePort> port)
    : mpPort(std::move(port))
{
}

CDriverConnection::~CDriverConnection() = default;

std::unique_ptr<CDriverConnection>
CDriverConnection::Open(const std::string& socketPath, double timeoutSeconds, std::string* refusal)
{
    // The one timeoutSeconds is passed for both timeouts OpenPath takes; with no port, refusal
    // keeps whatever OpenPath wrote into it.
    auto port = CRemoteMessagePort::OpenPath(socketPath, timeoutSeconds, timeoutSeconds, refusal);
    if (!port)
        return nullptr;
    // Built with new because the constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<CDriverConnection>(new CDriverConnection(std::move(port)));
}

bool CDriverConnection::Exchange(const std::vector<std::uint8_t>& packet,
                                 std::vector<std::uint8_t>& reply, std::uint32_t messageID)
{
    std::span<const std::uint8_t> answer;
    if (mpPort->SendRequest(messageID, packet, answer) != CRemoteMessagePort::EStatus::kOK)
        return false;
    // The reply holds its own copy of the answer's bytes, raw, header included.
    reply.assign(answer.begin(), answer.end());
    return true;
}

OSErr16 CDriverConnection::Request(std::uint32_t command, const OBJECT_KEY* keys,
                                   std::vector<std::uint8_t>& value)
{
    STransitHeader header;
    std::memcpy(header.keys, keys, sizeof header.keys);
    header.dataSize = static_cast<std::uint32_t>(value.size());
    header.origin = kTransitOrigin;
    header.command = command;
    // One reused buffer holds the header followed by the value; resize keeps its earlier capacity
    // between requests.
    mPacket.resize(sizeof header + value.size());
    std::memcpy(mPacket.data(), &header, sizeof header);
    if (!value.empty())
        std::memcpy(mPacket.data() + sizeof header, value.data(), value.size());

    std::span<const std::uint8_t> answer;
    // Cleared first, so a request that gets no usable reply reports a detail of 0.
    mLastDetail = 0;
    if (mpPort->SendRequest(0, mPacket, answer) != CRemoteMessagePort::EStatus::kOK ||
        answer.size() < kReplyHeaderSize)
        return kErrGeneric;
    TransitRecordReturn reply;
    std::memcpy(&reply, answer.data(), sizeof reply);
    mLastDetail = reply.detail;
    // Only the low 16 bits of the status are the result.
    const auto result = static_cast<OSErr16>(reply.status & 0xFFFF);
    if (result == kNoErr)
    {
        // A success must carry back exactly as many value bytes as were sent, e.g. 4 sent means
        // kReplyHeaderSize + 4 received; any other length gives kErrGeneric and leaves value as
        // sent.
        if (answer.size() != kReplyHeaderSize + value.size())
            return kErrGeneric;
        if (!value.empty()) // an empty vector may have no storage at all
            std::memcpy(value.data(), answer.data() + kReplyHeaderSize, value.size());
    }
    return result;
}
