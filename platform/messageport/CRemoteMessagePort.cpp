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
// Turns a time-out in seconds into the timeval that SO_SNDTIMEO and SO_RCVTIMEO take, and never
// returns one that is all zero. Example: 2.9999997 gives 2 s and lround(999999.7) = 1000000 µs,
// which the carry below turns into 3 s and 0 µs.
timeval ToTimeval(double seconds)
{
    // The negated test also catches NaN, so a zero, negative or NaN time-out becomes 1 µs, a wait
    // that ends almost at once.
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
    // A positive value below half a microsecond, such as 1e-7, rounds to 0 s and 0 µs and is
    // raised to 1 µs the same way.
    if (tv.tv_sec == 0 && tv.tv_usec == 0)
        tv.tv_usec = 1;
    return tv;
}
} // namespace

std::unique_ptr<CRemoteMessagePort> CRemoteMessagePort::Open(const std::string& name,
                                                             double sendTimeout,
                                                             double receiveTimeout,
                                                             std::string* refusal)
{
    return OpenPath(UPortDirectory::SocketPath(name), sendTimeout, receiveTimeout, refusal);
}

std::unique_ptr<CRemoteMessagePort> CRemoteMessagePort::OpenPath(const std::string& socketPath,
                                                                 double sendTimeout,
                                                                 double receiveTimeout,
                                                                 std::string* refusal)
{
    std::unique_ptr<CRemoteMessagePort> port(
        new CRemoteMessagePort(socketPath, sendTimeout, receiveTimeout));
    const EStatus status = port->Connect();
    // The reason is handed out whether or not the connection succeeded. Connect clears it first,
    // so it is empty unless the directory or the server's user was refused.
    if (refusal != nullptr)
        *refusal = port->mRefusal;
    if (status != EStatus::kOK)
        return nullptr;
    return port;
}

CRemoteMessagePort::CRemoteMessagePort(std::string socketPath, double sendTimeout,
                                       double receiveTimeout)
    : mSocketPath(std::move(socketPath)), mSendTimeout(sendTimeout), mReceiveTimeout(receiveTimeout)
{
}

void CRemoteMessagePort::SetReceiveTimeout(double seconds)
{
    mReceiveTimeout = seconds;
    // Without an open socket only the stored value changes, and Connect applies it to the next
    // connection.
    if (mSocket)
    {
        const timeval receiveTimeout = ToTimeval(mReceiveTimeout);
        ::setsockopt(mSocket.Get(), SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout,
                     sizeof receiveTimeout);
    }
}

CRemoteMessagePort::~CRemoteMessagePort() = default;

CRemoteMessagePort::EStatus CRemoteMessagePort::Connect()
{
    // Another user who could make the directory or put a socket in it could answer in the
    // driver's name: the directory is checked first, the server's user once connected.
    mRefusal.clear();
    if (!UPortDirectory::CheckForConnecting(UPortDirectory::DirectoryOf(mSocketPath), mRefusal))
        return EStatus::kUntrusted;

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating NUL, so a path as long as sun_path is refused as if
    // no port existed.
    if (mSocketPath.size() >= sizeof(address.sun_path))
        return EStatus::kNoPort;
    std::memcpy(address.sun_path, mSocketPath.c_str(), mSocketPath.size() + 1);

    // SOCK_SEQPACKET keeps each request and each reply one packet with its own boundaries.
    // SOCK_CLOEXEC keeps the descriptor out of programs the process later executes.
    StFileDescriptor socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!socket)
        return EStatus::kNoPort;
    const timeval sendTimeout = ToTimeval(mSendTimeout);
    const timeval receiveTimeout = ToTimeval(mReceiveTimeout);
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout);
    if (RetryInterrupted(
            [&] {
                return ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address),
                                 sizeof address);
            }) != 0)
        return EStatus::kNoPort;

    ucred peer{};
    socklen_t length = sizeof peer;
    // SO_PEERCRED reports the credentials of the server process. A failed query is refused in the
    // same way as a foreign user.
    if (::getsockopt(socket.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != ::geteuid())
    {
        mRefusal = "the server at " + mSocketPath + " runs as another user (" +
                   std::to_string(peer.uid) + ")";
        return EStatus::kUntrusted;
    }
    // The port takes the socket only here, so after any earlier return it stays unconnected.
    mSocket = std::move(socket);
    mPeerProcess = peer.pid;
    return EStatus::kOK;
}

bool CRemoteMessagePort::SendPacket(std::uint32_t messageID, std::span<const std::uint8_t> request,
                                    int& error)
{
    // The identifier and the request go out as one packet without copying them together.
    std::uint8_t idBytes[sizeof messageID];
    // The identifier goes out in the host's byte order.
    std::memcpy(idBytes, &messageID, sizeof messageID);
    iovec parts[2] = {{idBytes, sizeof idBytes},
                      {const_cast<std::uint8_t*>(request.data()), request.size()}};
    msghdr message{};
    message.msg_iov = parts;
    // An empty request sends the identifier alone, as a 4-byte packet.
    message.msg_iovlen = request.empty() ? 1 : 2;
    const ssize_t sent =
        RetryInterrupted([&] { return ::sendmsg(mSocket.Get(), &message, MSG_NOSIGNAL); });
    error = sent < 0 ? errno : 0;
    // Success needs the whole packet counted as sent; a shorter count fails with error 0.
    return sent == static_cast<ssize_t>(sizeof idBytes + request.size());
}

CRemoteMessagePort::EStatus CRemoteMessagePort::SendRequest(std::uint32_t messageID,
                                                            std::span<const std::uint8_t> request,
                                                            std::span<const std::uint8_t>& reply)
{
    // The reply is cleared first so that every failure leaves the caller an empty reply.
    reply = {};
    const bool reused = IsConnected();
    // Under KeepConnection a lost connection is never replaced, so the request fails before
    // anything is sent.
    if (!reused && mKeepConnection)
        return EStatus::kNoPort;
    if (!reused)
        if (const EStatus status = Connect(); status != EStatus::kOK)
            return status;

    int error = 0;
    if (!SendPacket(messageID, request, error))
    {
        Disconnect();
        // A connection whose server went away fails before anything was delivered: connect
        // again once, so that a restarted server is reached by this very request.
        const bool stale =
            error == EPIPE || error == ECONNRESET || error == ENOTCONN || error == ECONNREFUSED;
        // Only a reused connection that fails with one of these errors is retried, and only once.
        // A fresh connection that fails, or any other error, is reported as it is.
        if (!reused || !stale || mKeepConnection)
            return EStatus::kSendFailed;
        if (const EStatus status = Connect(); status != EStatus::kOK)
            return status;
        if (!SendPacket(messageID, request, error))
        {
            Disconnect();
            return EStatus::kSendFailed;
        }
    }

    // The buffer is grown once to the largest reply and then reused, so every reply span points
    // into this same storage.
    if (mReplyBuffer.size() < kMaxReplyPacket)
        mReplyBuffer.resize(kMaxReplyPacket);
    // MSG_TRUNC makes recv return the packet's full length even when the packet does not fit.
    // Example: a 70000-byte reply read into the 65552-byte buffer returns 70000, which the size
    // test below rejects.
    const ssize_t received = RetryInterrupted(
        [&] { return ::recv(mSocket.Get(), mReplyBuffer.data(), mReplyBuffer.size(), MSG_TRUNC); });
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
