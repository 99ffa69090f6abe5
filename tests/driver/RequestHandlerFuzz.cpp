// Fuzz target of the driver's request handling: a sequence of request packets against a store
// built from the default profile, then what the driver does on the way out. Each packet is
// preceded by its 2-byte length. A first chunk that begins with '{' is a preferences document,
// read into the store before the requests as at the driver's start.
#include "driver/CPreferencesCodec.h"
#include "driver/CRequestHandler.h"
#include "link/TransitRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
const SDeviceProfile& Profile()
{
    static const SDeviceProfile profile = CDeviceProfile::BuiltInDefault();
    return profile;
}

/// The document a save writes, read back as at the next start: it must be made, and it must
/// read without a part skipped.
std::string SaveAndRead(CSettingsStore& store, CSettingsStore& restarted)
{
    std::string saved, error;
    if (!CPreferencesCodec::Encode(store, saved, error))
        std::abort();
    std::vector<std::string> warnings;
    if (!CPreferencesCodec::Decode(saved, restarted, error, warnings) || !warnings.empty())
        std::abort();
    return saved;
}

/// A save and the next start: the document must be made and read back whole.
void SaveAndRestart(CSettingsStore& store)
{
    CSettingsStore restarted(Profile());
    SaveAndRead(store, restarted);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CSettingsStore store(Profile());
    double now = 0;
    store.SetClock([&now] { return now; });
    // A save request writes the document; reading it back is left to the end, once.
    store.SetSaveHandler(
        [&store]
        {
            std::string saved, error;
            if (!CPreferencesCodec::Encode(store, saved, error))
                std::abort();
            return 0;
        });
    CRequestHandler handler(store);
    std::vector<std::uint8_t> reply;
    std::size_t at = 0;
    bool first = true;
    while (at + 2 <= size)
    {
        std::size_t length = data[at] | data[at + 1] << 8;
        at += 2;
        length = std::min(length, size - at);
        const std::span<const std::uint8_t> packet(data + at, length);
        at += length;
        if (std::exchange(first, false) && length > 0 && packet[0] == '{')
        {
            // Whatever the file holds, reading it ends in a store or a refusal, never worse.
            std::string error;
            std::vector<std::string> warnings;
            CPreferencesCodec::Decode(std::string(packet.begin(), packet.end()), store, error,
                                      warnings);
            continue;
        }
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
    // The save at exit, and the next starts.
    SaveAndRestart(store);
    return 0;
}
