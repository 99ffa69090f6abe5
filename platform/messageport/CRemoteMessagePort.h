// The client side of a named local message port.
#pragma once

#include "platform/io/StFileDescriptor.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

/// A connection to a named port: one request packet out, one reply packet back, bounded by the
/// send and receive time-outs. A request that fails or times out drops the connection so that a
/// late reply is never taken for the answer to a later request; the next request connects again.
/// Only a port of the user's own is used: its directory must belong to the user and be closed to
/// others' writing, and the server must run as the user.
class CRemoteMessagePort
{
public:
    enum class EStatus
    {
        kOK,
        kNoPort,        ///< nobody serves the port (now)
        kSendFailed,    ///< the request could not be sent in time
        kReceiveFailed, ///< no reply came in time, or the server closed the connection
        kUntrusted,     ///< the port is not the user's own (Refusal says why)
    };

    /// Opens the port named name in the port directory; none if nobody serves it or the port
    /// is not the user's own. In that case refusal, if given, receives why; it stays empty when
    /// nobody serves the port.
    static std::unique_ptr<CRemoteMessagePort> Open(const std::string& name, double sendTimeout,
                                                    double receiveTimeout,
                                                    std::string* refusal = nullptr);
    /// The same, for a socket file given by its full path.
    static std::unique_ptr<CRemoteMessagePort> OpenPath(const std::string& socketPath,
                                                        double sendTimeout, double receiveTimeout,
                                                        std::string* refusal = nullptr);

    ~CRemoteMessagePort();
    CRemoteMessagePort(const CRemoteMessagePort&) = delete;
    CRemoteMessagePort& operator=(const CRemoteMessagePort&) = delete;

    /// Sends the 4-byte message identifier and the request bytes as one packet and waits for one
    /// reply packet. On kOK, reply holds the reply's bytes; its storage is the port's own and
    /// stays valid until the next request.
    EStatus SendRequest(std::uint32_t messageID, std::span<const std::uint8_t> request,
                        std::span<const std::uint8_t>& reply);

    /// While keep is set, a connection that is lost is not made again: the server may hold
    /// state for this one connection (changes made as one), which a new connection would not
    /// have. Requests then fail with kNoPort.
    void KeepConnection(bool keep) { mKeepConnection = keep; }
    /// How long the next requests wait for their reply.
    double ReceiveTimeout() const { return mReceiveTimeout; }
    void SetReceiveTimeout(double seconds);

    const std::string& SocketPath() const { return mSocketPath; }
    bool IsConnected() const { return mSocket.IsOpen(); }
    /// The process id of the server on the open connection; 0 while none is open. A server
    /// that was stopped and started again answers with another.
    std::int64_t PeerProcess() const { return IsConnected() ? mPeerProcess : 0; }
    /// Why the last connection was refused as untrusted; empty if it was not.
    const std::string& Refusal() const { return mRefusal; }

private:
    CRemoteMessagePort(std::string socketPath, double sendTimeout, double receiveTimeout);
    EStatus Connect();
    void Disconnect() { mSocket.Reset(); }
    bool SendPacket(std::uint32_t messageID, std::span<const std::uint8_t> request, int& error);

    std::string mSocketPath;
    double mSendTimeout;
    double mReceiveTimeout;
    StFileDescriptor mSocket;
    std::string mRefusal;
    std::int64_t mPeerProcess = 0;
    bool mKeepConnection = false;
    std::vector<std::uint8_t> mReplyBuffer;
};
