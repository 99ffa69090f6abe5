// The receiving side: malformed requests are answered 513 and the server keeps serving.
#include "link/CTransitRequest.h"
#include "platform/messageport/CRemoteMessagePort.h"
#include "platform/messageport/MessagePortLimits.h"
#include "tests/support/CPortServerThread.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Segments fill the first slots of the header's keys, and dataSize is taken from the value, which
// follows the header.
Bytes Request(ECommand command, std::vector<OBJECT_KEY> segments, const Bytes& value)
{
    STransitHeader header;
    std::copy(segments.begin(), segments.end(), header.keys);
    header.command = command;
    header.dataSize = static_cast<std::uint32_t>(value.size());
    Bytes bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    bytes.insert(bytes.end(), value.begin(), value.end());
    return bytes;
}

/// A server that answers well-formed requests with result 0 and their own value.
void Serve(const SPortRequest& packet, Bytes& reply)
{
    CTransitRequest request;
    // A packet the port has already marked not well formed is answered kErrMalformed without
    // parsing. A successful parse echoes its value.
    const OSErr16 result =
        packet.wellFormed ? CTransitRequest::Parse(packet.bytes, request) : kErrMalformed;
    CTransitRequest::MakeReply(
        result, result == kNoErr ? request.Value() : std::span<const std::uint8_t>(), reply);
}

// 0xFFFFFFFF stands for a failed send or a reply too short for its 8-byte header, and differs from
// every status expected below.
std::uint32_t StatusOf(CRemoteMessagePort& port, const Bytes& request)
{
    std::span<const std::uint8_t> reply;
    if (port.SendRequest(0, request, reply) != CRemoteMessagePort::EStatus::kOK || reply.size() < 8)
        return 0xFFFFFFFF;
    std::uint32_t status;
    std::memcpy(&status, reply.data(), 4);
    return status;
}

TEST(TransitRequest, MalformedRequestsAreAnswered513AndTheConnectionStays)
{
    CTempPortDirectory dir;
    CPortServerThread server(dir.Path(), "driver", Serve);
    auto port = CRemoteMessagePort::Open("driver", 1.0, 1.0);
    ASSERT_TRUE(port);

    const OBJECT_KEY tablet{kAddrByIndex, 2, 0, 0};
    Bytes sizeTooLarge = Request(kCmdSet, {tablet}, {1, 2, 3, 4});
    // Byte 120 is the lowest byte of dataSize in host order. Setting it to 5 or 3 while 4 value
    // bytes follow makes the declared size disagree with the real one.
    sizeTooLarge[120] = 5;
    Bytes sizeTooSmall = Request(kCmdSet, {tablet}, {1, 2, 3, 4});
    sizeTooSmall[120] = 3;
    // This header is only cut to 60 bytes below, to make a half header.
    Bytes padded = Request(kCmdGet, {tablet}, {});
    std::vector<OBJECT_KEY> tooDeep(10, tablet);
    struct Row
    {
        const char* what;
        Bytes request;
        std::uint32_t status;
    } rows[] = {
        {"well formed", Request(kCmdSet, {tablet}, {1, 2, 3, 4}), 0},
        {"command 7", Request(kCmdReserved7, {tablet}, {}), 0},
        {"command 8", Request(static_cast<ECommand>(8), {tablet}, {}), 513},
        {"a parameter past the last",
         Request(kCmdGet, {{kAddrByIndex, kMaxParameterId + 1, 0, 0}}, {}), 513},
        {"ten segments", Request(kCmdGet, tooDeep, {}), 513},
        {"dataSize larger than what follows", sizeTooLarge, 513},
        {"dataSize smaller than what follows", sizeTooSmall, 513},
        {"half a header", Bytes(padded.begin(), padded.begin() + 60), 513},
        {"nothing after the identifier", Bytes{}, 513},
        {"over the packet limit", Request(kCmdSet, {tablet}, Bytes(kMaxRequestPacket, 1)), 513},
        {"still served after all that", Request(kCmdGet, {tablet}, {7}), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(StatusOf(*port, row.request), row.status);
        // The connection stays up after every malformed request, and the last row shows the server
        // still answers normally.
        EXPECT_TRUE(port->IsConnected());
    }
}

TEST(TransitRequest, ReplyCarriesTheValueOnlyOnSuccess)
{
    Bytes reply;
    const Bytes value{1, 2, 3};
    // The status comes first, then a detail of 0, then the value. With status 512 the
    // little-endian status bytes are 00 02 00 00, and the value is left out.
    CTransitRequest::MakeReply(0, value, reply);
    EXPECT_EQ(reply, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
    CTransitRequest::MakeReply(512, value, reply);
    EXPECT_EQ(reply, (Bytes{0, 2, 0, 0, 0, 0, 0, 0}));
}
} // namespace
