// The request handling of the driver port: from a request packet to a reply packet.
#include "driver/CRequestHandler.h"

#include "link/CTransitRequest.h"
#include "platform/messageport/CMessagePortServer.h"

#include <cstring>

namespace
{
void WriteReplyHeader(std::vector<std::uint8_t>& reply, OSErr16 result, std::uint32_t detail = 0)
{
    TransitRecordReturn header;
    header.status = result;
    header.detail = detail;
    std::memcpy(reply.data(), &header, sizeof header);
}
} // namespace

void CRequestHandler::Handle(std::span<const std::uint8_t> request,
                             std::vector<std::uint8_t>& reply)
{
    reply.assign(kReplyHeaderSize, 0);
    CTransitRequest parsed;
    if (CTransitRequest::Parse(request, parsed) != kNoErr)
        return WriteReplyHeader(reply, kErrMalformed);
    const STransitHeader& header = parsed.Header();
    const std::span<const std::uint8_t> value = parsed.Value();

    // The value travels in the reply buffer: the store reads the request's bytes there and
    // leaves the reply's in their place.
    reply.resize(kReplyHeaderSize + value.size());
    if (!value.empty())
        std::memcpy(reply.data() + kReplyHeaderSize, value.data(), value.size());
    const OSErr16 result =
        mStore.Execute(header.command, header.keys,
                       std::span<std::uint8_t>(reply.data() + kReplyHeaderSize, value.size()));
    if (result != kNoErr)
        reply.resize(kReplyHeaderSize);
    // A failed save tells why in the detail word, so that a client can say so.
    const int saveError = mStore.SaveErrorNumber();
    WriteReplyHeader(reply, result,
                     result == kErrNotSaved && saveError > 0 ? static_cast<std::uint32_t>(saveError)
                                                             : 0);
}

void CRequestHandler::operator()(const SPortRequest& request, std::vector<std::uint8_t>& reply)
{
    if (!request.wellFormed)
    {
        reply.assign(kReplyHeaderSize, 0);
        return WriteReplyHeader(reply, kErrMalformed);
    }
    mStore.SetRequester(request.connection);
    Handle(request.bytes, reply);
    mStore.SetRequester(0);
}
