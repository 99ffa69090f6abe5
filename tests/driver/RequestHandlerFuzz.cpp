// Fuzz target of the driver's request handling: a sequence of request packets against a store
// built from the default profile. Each packet is preceded by its 2-byte length.
#include "driver/CRequestHandler.h"
#include "link/TransitRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const SDeviceProfile profile = CDeviceProfile::BuiltInDefault();
    CSettingsStore store(profile);
    double now = 0;
    store.SetClock([&now] { return now; });
    CRequestHandler handler(store);
    std::vector<std::uint8_t> reply;
    std::size_t at = 0;
    while (at + 2 <= size)
    {
        std::size_t length = data[at] | data[at + 1] << 8;
        at += 2;
        length = std::min(length, size - at);
        const std::span<const std::uint8_t> packet(data + at, length);
        at += length;
        now += 0.25;
        handler.Handle(packet, reply);

        // Every reply has a header; a success carries exactly the request's value size.
        if (reply.size() < kReplyHeaderSize)
            std::abort();
        TransitRecordReturn header;
        std::memcpy(&header, reply.data(), sizeof header);
        if (header.status == 0)
        {
            STransitHeader request;
            if (packet.size() < sizeof request)
                std::abort();
            std::memcpy(&request, packet.data(), sizeof request);
            if (reply.size() != kReplyHeaderSize + request.dataSize)
                std::abort();
        }
        else if (reply.size() != kReplyHeaderSize)
            std::abort();
    }
    return 0;
}
