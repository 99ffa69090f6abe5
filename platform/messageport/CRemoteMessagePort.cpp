// Client side of the message port: SOCK_SEQPACKET over a Unix-domain socket.
#include "platform/messageport/CRemoteMessagePort.h"

#include "platform/messageport/MessagePortLimits.h"
#include "platform/messageport/UPortDirectory.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
timeval ToTimeval(double seconds)
{
    if (!(seconds > 0))
        return timeval{0, 1}; // zero would mean "wait forever"
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(seconds);
    tv.tv_usec = static_cast<suseconds_t>(std::lround((seconds - tv.tv_sec) * 1e6));
    if (tv.tv_usec >= 1000000)
    {
        ++tv.tv_sec;
        tv.tv_usec -= 1000000;
    }
    if (tv.tv_sec == 0 && tv.tv_usec == 0)
        tv.tv_usec = 1;
    return tv;
}
} // namespace

std::unique_ptr<CRemoteMessagePort>
CRemoteMessagePort::Open(const std::string& name, double sendTimeout, double receiveTimeout)
{
    return OpenPath(UPortDirectory::SocketPath(name), sendTimeout, receiveTimeout);
}

std::unique_ptr<CRemoteMessagePort> CRemoteMessagePort::OpenPath(const std::string& socketPath,
                                                                 double sendTimeout,
                                                                 double receiveTimeout)
{
    std::unique_ptr<CRemoteMessagePort> port(
        new CRemoteMessagePort(socketPath, sendTimeout, receiveTimeout));
    if (!port->Connect())
        return nullptr;
    return port;
}

CRemoteMessagePort::CRemoteMessagePort(std::string socketPath, double sendTimeout,
                                       double receiveTimeout)
    : mSocketPath(std::move(socketPath)), mSendTimeout(sendTimeout), mReceiveTimeout(receiveTimeout)
{
}

CRemoteMessagePort::~CRemoteMessagePort()
{
    Disconnect();
}

bool CRemoteMessagePort::Connect()
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (mSocketPath.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, mSocketPath.c_str(), mSocketPath.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const timeval sendTimeout = ToTimeval(mSendTimeout);
    const timeval receiveTimeout = ToTimeval(mReceiveTimeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout);
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
    {
        ::close(fd);
        return false;
    }
    mSocket = fd;
    return true;
}

void CRemoteMessagePort::Disconnect()
{
    if (mSocket >= 0)
        ::close(mSocket);
    mSocket = -1;
}

bool CRemoteMessagePort::SendPacket(std::uint32_t messageID, std::span<const std::uint8_t> request,
                                    int& error)
{
    // The identifier and the request go out as one packet without copying them together.
    std::uint8_t idBytes[sizeof messageID];
    std::memcpy(idBytes, &messageID, sizeof messageID);
    iovec parts[2] = {{idBytes, sizeof idBytes},
                      {const_cast<std::uint8_t*>(request.data()), request.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = request.empty() ? 1 : 2;
    ssize_t sent;
    do
        sent = ::sendmsg(mSocket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    error = sent < 0 ? errno : 0;
    return sent == static_cast<ssize_t>(sizeof idBytes + request.size());
}

CRemoteMessagePort::EStatus CRemoteMessagePort::SendRequest(std::uint32_t messageID,
                                                            std::span<const std::uint8_t> request,
                                                            std::span<const std::uint8_t>& reply)
{
    reply = {};
    bool reused = IsConnected();
    if (!reused && !Connect())
        return EStatus::kNoPort;

    int error = 0;
    if (!SendPacket(messageID, request, error))
    {
        Disconnect();
        // A connection whose server went away fails before anything was delivered: connect
        // again once, so that a restarted server is reached by this very request.
        const bool stale =
            error == EPIPE || error == ECONNRESET || error == ENOTCONN || error == ECONNREFUSED;
        if (!reused || !stale)
            return EStatus::kSendFailed;
        if (!Connect())
            return EStatus::kNoPort;
        if (!SendPacket(messageID, request, error))
        {
            Disconnect();
            return EStatus::kSendFailed;
        }
    }

    if (mReplyBuffer.size() < kMaxReplyPacket)
        mReplyBuffer.resize(kMaxReplyPacket);
    ssize_t received;
    do
        received = ::recv(mSocket, mReplyBuffer.data(), mReplyBuffer.size(), MSG_TRUNC);
    while (received < 0 && errno == EINTR);
    if (received <= 0 || static_cast<std::size_t>(received) > mReplyBuffer.size())
    {
        // Time-out, error, an oversized reply or a server that closed: a late reply must never
        // answer a later request, so this connection is given up.
        Disconnect();
        return EStatus::kReceiveFailed;
    }
    reply = std::span<const std::uint8_t>(mReplyBuffer.data(), static_cast<std::size_t>(received));
    return EStatus::kOK;
}
