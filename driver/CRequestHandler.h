// The request handling of the driver port: from a request packet to a reply packet.
#pragma once

#include "driver/CSettingsStore.h"

#include <cstdint>
#include <span>
#include <vector>

struct SPortRequest;

/// Checks a request packet (the 136-byte header and the value that follows it) and hands it
/// to the settings store; writes the reply (the 8-byte header, and on success the value). A
/// packet that is too short or too long, whose data size does not match what follows, whose
/// command is outside 0 to 7 or whose keys break the validity rule is answered with 513 and
/// changes nothing.
class CRequestHandler
{
public:
    explicit CRequestHandler(CSettingsStore& store) : mStore(store) {}

    void Handle(std::span<const std::uint8_t> request, std::vector<std::uint8_t>& reply);
    /// The port server's handler.
    void operator()(const SPortRequest& request, std::vector<std::uint8_t>& reply);

private:
    CSettingsStore& mStore;
};
