// Checking transit request packets and building replies.
#include "link/CTransitRequest.h"

#include <cstring>

OSErr16 CTransitRequest::Parse(std::span<const std::uint8_t> bytes, CTransitRequest& request)
{
    // Checked before the memcpy so a short packet is never read past its end.
    if (bytes.size() < kTransitHeaderSize)
        return kErrMalformed;
    std::memcpy(&request.mHeader, bytes.data(), kTransitHeaderSize);
    const STransitHeader& header = request.mHeader;
    // The value must fill the packet exactly: for dataSize 8 the packet is the header plus 8
    // bytes, no more and no fewer.
    if (header.dataSize != bytes.size() - kTransitHeaderSize)
        return kErrMalformed;
    if (header.command > kMaxCommand)
        return kErrMalformed;
    if (IsObjectKeyValid(header.keys) != kNoErr)
        return kErrMalformed;
    // A view into the caller's bytes, which must outlive the request.
    request.mValue = bytes.subspan(kTransitHeaderSize);
    return kNoErr;
}

void CTransitRequest::MakeReply(std::uint32_t status, std::span<const std::uint8_t> value,
                                std::vector<std::uint8_t>& out)
{
    const TransitRecordReturn header{status, 0};
    // Only the low 16 bits decide success, so status 0x00010000 still carries the value; any
    // failure sends the header alone.
    const std::size_t valueSize = (status & 0xFFFF) == kNoErr ? value.size() : 0;
    out.resize(kReplyHeaderSize + valueSize);
    std::memcpy(out.data(), &header, kReplyHeaderSize);
    if (valueSize != 0)
        std::memcpy(out.data() + kReplyHeaderSize, value.data(), valueSize);
}
