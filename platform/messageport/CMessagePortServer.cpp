// Server side of the message port: a poll loop over a listening SOCK_SEQPACKET socket.
#include "platform/messageport/CMessagePortServer.h"

#include "platform/messageport/MessagePortLimits.h"
#include "platform/messageport/UPortDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr std::size_t kMaxConnections = 256;

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

/// Removes a socket file that nobody listens on; leaves a live one (and anything that is not a
/// socket) alone and says why.
bool ClearStaleSocket(const std::string& path, std::string& error)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0)
    {
        if (errno == ENOENT)
            return true;
        error = "cannot examine " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISSOCK(info.st_mode))
    {
        error = path + " exists and is not a socket";
        return false;
    }
    sockaddr_un address{};
    MakeAddress(path, address);
    const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (probe < 0)
    {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const bool live =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int connectError = errno;
    ::close(probe);
    if (live)
    {
        error = "a server already answers on " + path;
        return false;
    }
    if (connectError != ECONNREFUSED)
    {
        error = "cannot probe " + path + ": " + std::strerror(connectError);
        return false;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    {
        error = "cannot remove stale socket " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
} // namespace

std::unique_ptr<CMessagePortServer> CMessagePortServer::Create(const std::string& name,
                                                               Handler handler, std::string& error)
{
    return CreateIn(UPortDirectory::Path(), name, std::move(handler), error);
}

std::unique_ptr<CMessagePortServer> CMessagePortServer::CreateIn(const std::string& directory,
                                                                 const std::string& name,
                                                                 Handler handler,
                                                                 std::string& error)
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    {
        error = "invalid port name '" + name + "'";
        return nullptr;
    }
    if (!UPortDirectory::PrepareForServing(directory, error))
        return nullptr;
    const std::string path = directory + "/" + name;
    sockaddr_un address{};
    if (!MakeAddress(path, address))
    {
        error = "port path too long: " + path;
        return nullptr;
    }
    if (!ClearStaleSocket(path, error))
        return nullptr;

    const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
    {
        error = std::string("socket: ") + std::strerror(errno);
        return nullptr;
    }
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(listener, SOMAXCONN) != 0)
    {
        error = "cannot serve " + path + ": " + std::strerror(errno);
        ::close(listener);
        return nullptr;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        error = std::string("pipe: ") + std::strerror(errno);
        ::close(listener);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::unique_ptr<CMessagePortServer>(
        new CMessagePortServer(path, listener, wake[0], wake[1], std::move(handler)));
}

CMessagePortServer::CMessagePortServer(std::string socketPath, int listener, int wakeRead,
                                       int wakeWrite, Handler handler)
    : mSocketPath(std::move(socketPath)), mListener(listener), mWakeRead(wakeRead),
      mWakeWrite(wakeWrite), mHandler(std::move(handler)), mRequestBuffer(kMaxRequestPacket + 1)
{
}

CMessagePortServer::~CMessagePortServer()
{
    for (int fd : mConnections)
        ::close(fd);
    ::close(mListener);
    ::unlink(mSocketPath.c_str());
    ::close(mWakeRead);
    ::close(mWakeWrite);
}

void CMessagePortServer::Log(const std::string& line) const
{
    if (mLogger)
        mLogger(line);
}

void CMessagePortServer::Stop()
{
    mStopping = true;
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(mWakeWrite, &byte, 1);
}

bool CMessagePortServer::Run()
{
    while (!mStopping)
        if (!RunOnce(-1))
            return false;
    return true;
}

bool CMessagePortServer::RunOnce(int timeoutMs)
{
    // The poll set is rebuilt in place each round, so a steady stream of requests allocates
    // nothing.
    std::vector<pollfd>& watched = mPollSet;
    watched.clear();
    watched.push_back({mWakeRead, POLLIN, 0});
    watched.push_back({mListener, POLLIN, 0});
    for (int fd : mConnections)
        if (!IsHeld(fd))
            watched.push_back({fd, POLLIN, 0});
    const std::size_t connectionsEnd = watched.size();
    for (const auto& watch : mWatches)
        watched.push_back({watch.first, POLLIN, 0});

    const int ready = ::poll(watched.data(), watched.size(), timeoutMs);
    if (ready < 0)
        return errno == EINTR;
    if (watched[0].revents != 0)
    {
        char drain[64];
        while (::read(mWakeRead, drain, sizeof drain) > 0)
        {
        }
    }
    std::vector<int>& closed = mClosed;
    closed.clear();
    for (std::size_t i = 2; i < connectionsEnd; ++i)
        if (watched[i].revents != 0 && !ServeConnection(watched[i].fd))
            closed.push_back(watched[i].fd);
    for (int fd : closed)
        CloseConnection(fd);
    if (watched[1].revents != 0)
        Accept();
    // A watch's callback may send held replies or change the watches: call copies.
    for (std::size_t i = connectionsEnd; i < watched.size(); ++i)
        if (watched[i].revents != 0)
            for (const auto& watch : mWatches)
                if (watch.first == watched[i].fd)
                {
                    const std::function<void()> onReadable = watch.second;
                    onReadable();
                    break;
                }
    return true;
}

void CMessagePortServer::Accept()
{
    for (;;)
    {
        const int fd = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
        {
            if (errno == EMFILE || errno == ENFILE)
                Log("refused a connection: out of file descriptors");
            return;
        }
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::geteuid())
        {
            Log("refused a connection from user " + std::to_string(peer.uid) + " (pid " +
                std::to_string(peer.pid) + ")");
            ::close(fd);
            continue;
        }
        if (mConnections.size() >= kMaxConnections)
        {
            Log("refused a connection: too many clients");
            ::close(fd);
            continue;
        }
        mConnections.push_back(fd);
    }
}

bool CMessagePortServer::ServeConnection(int fd)
{
    // MSG_TRUNC reports the packet's real length, so an oversized packet is recognised (and
    // discarded whole) rather than served cut short.
    ssize_t received;
    do
        received =
            ::recv(fd, mRequestBuffer.data(), mRequestBuffer.size(), MSG_TRUNC | MSG_DONTWAIT);
    while (received < 0 && errno == EINTR);
    if (received < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK;
    if (received == 0)
        return false; // the peer hung up

    SPortRequest request;
    const auto length = static_cast<std::size_t>(received);
    if (length < sizeof request.messageID || length > kMaxRequestPacket)
        request.wellFormed = false;
    else
    {
        std::memcpy(&request.messageID, mRequestBuffer.data(), sizeof request.messageID);
        request.bytes = std::span<const std::uint8_t>(
            mRequestBuffer.data() + sizeof request.messageID, length - sizeof request.messageID);
    }
    mReply.clear();
    mHoldRequested = false;
    mHandler(request, mReply);
    if (mHoldRequested)
    {
        mHoldRequested = false;
        mHeld.back().second = fd;
        return true;
    }

    ssize_t sent;
    do
        sent = ::send(fd, mReply.data(), mReply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    // A peer that does not read its replies is dropped rather than allowed to stall the server.
    return sent == static_cast<ssize_t>(mReply.size());
}

CMessagePortServer::Ticket CMessagePortServer::HoldReply()
{
    mHoldRequested = true;
    mHeld.emplace_back(mNextTicket, -1); // the connection is filled in when the handler returns
    return mNextTicket++;
}

void CMessagePortServer::SendHeldReply(Ticket ticket, std::span<const std::uint8_t> reply)
{
    auto held = std::find_if(mHeld.begin(), mHeld.end(),
                             [ticket](const auto& entry) { return entry.first == ticket; });
    if (held == mHeld.end())
        return;
    const int fd = held->second;
    mHeld.erase(held);
    if (fd < 0)
        return;
    ssize_t sent;
    do
        sent = ::send(fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(reply.size()))
        CloseConnection(fd);
}

void CMessagePortServer::Watch(int fd, std::function<void()> onReadable)
{
    Unwatch(fd);
    mWatches.emplace_back(fd, std::move(onReadable));
}

void CMessagePortServer::Unwatch(int fd)
{
    std::erase_if(mWatches, [fd](const auto& watch) { return watch.first == fd; });
}

bool CMessagePortServer::IsHeld(int fd) const
{
    return std::any_of(mHeld.begin(), mHeld.end(),
                       [fd](const auto& entry) { return entry.second == fd; });
}

void CMessagePortServer::CloseConnection(int fd)
{
    ::close(fd);
    std::erase(mConnections, fd);
    // A held reply for a closed connection has nowhere to go.
    for (auto& entry : mHeld)
        if (entry.second == fd)
            entry.second = -1;
}
