// The receiving side of a transit record: checking a request packet and building its reply.
#pragma once

#include "link/TransitRecord.h"

#include <cstdint>
#include <span>
#include <vector>

/// A request packet as a server sees it: the wire header and a view of the value that follows.
/// Parse accepts only what a well-behaved sender can produce, so that a server answers anything
/// else with kErrMalformed and changes nothing.
class CTransitRequest
{
public:
    /// kErrMalformed unless bytes hold exactly a 136-byte header and dataSize value bytes, with a
    /// command from 0 to 7 and a valid key path; 0 and a filled request otherwise.
    static OSErr16 Parse(std::span<const std::uint8_t> bytes, CTransitRequest& request);

    /// Writes a reply packet into out: the status word, a zero detail word and, when status is
    /// 0, the value.
    static void MakeReply(std::uint32_t status, std::span<const std::uint8_t> value,
                          std::vector<std::uint8_t>& out);

    const STransitHeader& Header() const { return mHeader; }
    const OBJECT_KEY* Keys() const { return mHeader.keys; }
    ECommand Command() const { return static_cast<ECommand>(mHeader.command); }
    std::span<const std::uint8_t> Value() const { return mValue; }

private:
    STransitHeader mHeader;
    std::span<const std::uint8_t> mValue;
};
