// Size limits of message-port packets.
#pragma once

#include <cstddef>

/// The largest request packet a server accepts (identifier and request bytes together).
constexpr std::size_t kMaxRequestPacket = 64 * 1024;
/// The largest reply packet a client reads: an 8-byte header and a value as large as a request's.
constexpr std::size_t kMaxReplyPacket = 64 * 1024 + 16;
