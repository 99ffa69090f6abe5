// A client connection to the driver port, for tabletctl, tests and benchmarks.
#pragma once

#include "link/OBJECT_KEY.h"
#include "link/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRemoteMessagePort;

/// Sends requests to the driver as the pane lays them out (a 136-byte header and the value)
/// and reads the replies.
class CDriverConnection
{
public:
    /// Connects to the socket file of a port; none when nobody serves it or the port is not the
    /// user's own (refusal, if given, then says why).
    static std::unique_ptr<CDriverConnection> Open(const std::string& socketPath,
                                                   double timeoutSeconds = 1.0,
                                                   std::string* refusal = nullptr);
    ~CDriverConnection();

    /// One request. value holds the bytes to send and, on result 0, receives the reply's.
    /// 65535 when no reply came.
    OSErr16 Request(std::uint32_t command, const OBJECT_KEY* keys,
                    std::vector<std::uint8_t>& value);
    /// While keep is set, a lost connection is not made again (see CRemoteMessagePort).
    void KeepConnection(bool keep);
    /// One request that may take the driver up to seconds to answer (a save, which writes and
    /// syncs the whole preferences file).
    OSErr16 SlowRequest(std::uint32_t command, const OBJECT_KEY* keys,
                        std::vector<std::uint8_t>& value, double seconds);
    /// The detail word of the last reply (for a failed save, the driver's errno); 0 if none.
    std::uint32_t LastDetail() const { return mLastDetail; }
    /// Sends raw packet bytes (after the message identifier) and returns the raw reply.
    bool Exchange(const std::vector<std::uint8_t>& packet, std::vector<std::uint8_t>& reply,
                  std::uint32_t messageID = 0);

private:
    explicit CDriverConnection(std::unique_ptr<CRemoteMessagePort> port);

    std::unique_ptr<CRemoteMessagePort> mpPort;
    std::vector<std::uint8_t> mPacket;
    std::uint32_t mLastDetail = 0;
};
