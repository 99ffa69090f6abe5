// The request and reply records that cross the driver's message port.
#pragma once

#include "link/ECommand.h"
#include "link/OBJECT_KEY.h"

#include <cstddef>
#include <cstdint>

/// The reply header as the caller receives it: the status word (low 16 bits are the result
/// code) and a second word kept unread.
struct TransitRecordReturn
{
    std::uint32_t status = 0;
    std::uint32_t detail = 0;
};
static_assert(sizeof(TransitRecordReturn) == 8);

/// The request header exactly as it goes on the wire (136 bytes, machine byte order).
struct STransitHeader
{
    OBJECT_KEY keys[kKeySlots];
    std::uint32_t dataSize = 0;    ///< value bytes that follow the header
    std::uint32_t origin = 1;      ///< always 1 from the pane
    std::uint32_t command = 0;     ///< ECommand
    std::uint32_t dataAddress = 0; ///< the sender's own buffer address; no meaning for the receiver
};
static_assert(sizeof(STransitHeader) == 136, "the request header is 136 bytes on the wire");
static_assert(offsetof(STransitHeader, dataSize) == 120);
static_assert(offsetof(STransitHeader, origin) == 124);
static_assert(offsetof(STransitHeader, command) == 128);
static_assert(offsetof(STransitHeader, dataAddress) == 132);

/// A request as the pane lays it out: the wire header, the reply taken from the answer, and the
/// value buffer that supplies the request's bytes and receives the reply's.
struct TransitRecord
{
    STransitHeader header;
    TransitRecordReturn reply;
    void* data = nullptr;
};

constexpr std::size_t kTransitHeaderSize = sizeof(STransitHeader);
constexpr std::size_t kReplyHeaderSize = sizeof(TransitRecordReturn);
constexpr std::uint32_t kTransitOrigin = 1;
