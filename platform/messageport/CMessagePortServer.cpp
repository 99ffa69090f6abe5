// Server side of the message port: a poll loop over a listening SOCK_SEQPACKET socket.
#include "platform/messageport/CMessagePortServer.h"

#include "platform/messageport/MessagePortLimits.h"
#include "platform/messageport/UPortDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr const char* kShortOfDescriptors = "short of file descriptors";

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

/// How many descriptors the process holds: the entries of /proc/self/fd but the one that reads
/// them, or, without /proc, the lowest free descriptor.
rlim_t CountOpenDescriptors()
{
    if (DIR* folder = ::opendir("/proc/self/fd"))
    {
        rlim_t count = 0;
        while (const dirent* entry = ::readdir(folder))
            count += entry->d_name[0] != '.';
        ::closedir(folder);
        return count > 0 ? count - 1 : 0;
    }
    const StFileDescriptor lowestFree(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    return lowestFree ? static_cast<rlim_t>(lowestFree.Get()) : 0;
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
    const StFileDescriptor probe(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!probe)
    {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const bool live =
        RetryInterrupted(
            [&] {
                return ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address),
                                 sizeof address);
            }) == 0;
    const int connectError = errno;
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

    StFileDescriptor listener(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener)
    {
        error = std::string("socket: ") + std::strerror(errno);
        return nullptr;
    }
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(listener.Get(), SOMAXCONN) != 0)
    {
        error = "cannot serve " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        error = std::string("pipe: ") + std::strerror(errno);
        ::unlink(path.c_str());
        return nullptr;
    }
    std::unique_ptr<CMessagePortServer> server(
        new CMessagePortServer(path, std::move(listener), StFileDescriptor(wake[0]),
                               StFileDescriptor(wake[1]), std::move(handler)));
    server->mOtherDescriptors = CountOpenDescriptors();
    return server;
}

CMessagePortServer::CMessagePortServer(std::string socketPath, StFileDescriptor listener,
                                       StFileDescriptor wakeRead, StFileDescriptor wakeWrite,
                                       Handler handler)
    : mSocketPath(std::move(socketPath)), mListener(std::move(listener)),
      mWakeRead(std::move(wakeRead)), mWakeWrite(std::move(wakeWrite)),
      mHandler(std::move(handler)), mRequestBuffer(kMaxRequestPacket + 1)
{
}

CMessagePortServer::~CMessagePortServer()
{
    // The socket file goes first, so that no client connects to a server already closing.
    ::unlink(mSocketPath.c_str());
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
    [[maybe_unused]] ssize_t ignored = ::write(mWakeWrite.Get(), &byte, 1);
}

bool CMessagePortServer::Run()
{
    while (!mStopping)
        if (!RunOnce(-1))
            return false;
    return true;
}

int CMessagePortServer::PollTimeout(int timeoutMs, Clock::time_point now) const
{
    if (now >= mAcceptPausedUntil)
        return timeoutMs;
    // Rounded up, so that the round that ends the pause does not come a moment too early.
    const auto pause =
        std::chrono::ceil<std::chrono::milliseconds>(mAcceptPausedUntil - now).count();
    return timeoutMs < 0 ? static_cast<int>(pause)
                         : static_cast<int>(std::min<long long>(timeoutMs, pause));
}

bool CMessagePortServer::RunOnce(int timeoutMs)
{
    // The clock is read only while accepting is paused, which is rare.
    const Clock::time_point now =
        mAcceptPausedUntil == Clock::time_point{} ? Clock::time_point{} : Clock::now();
    if (now >= mAcceptPausedUntil)
        mAcceptPausedUntil = Clock::time_point{};
    const bool accepting = mAcceptPausedUntil == Clock::time_point{};

    // The poll set is rebuilt in place each round, so a steady stream of requests allocates
    // nothing. A negative descriptor is skipped by poll: the listener while accepting pauses.
    std::vector<pollfd>& watched = mPollSet;
    watched.clear();
    watched.push_back({mWakeRead.Get(), POLLIN, 0});
    watched.push_back({accepting ? mListener.Get() : -1, POLLIN, 0});
    mPolledConnections.clear();
    for (std::size_t c = 0; c < mConnections.size(); ++c)
        if (!mConnections[c].held)
        {
            watched.push_back({mConnections[c].socket.Get(), POLLIN, 0});
            mPolledConnections.push_back(c);
        }
    const std::size_t connectionsEnd = watched.size();
    for (const auto& watch : mWatches)
        watched.push_back({watch.first, POLLIN, 0});

    const int ready = ::poll(watched.data(), watched.size(), PollTimeout(timeoutMs, now));
    if (ready < 0)
        return errno == EINTR;
    if (watched[0].revents != 0)
    {
        char drain[64];
        while (::read(mWakeRead.Get(), drain, sizeof drain) > 0)
        {
        }
    }
    bool closedAny = false;
    for (std::size_t i = 2; i < connectionsEnd; ++i)
    {
        SConnection& connection = mConnections[mPolledConnections[i - 2]];
        if (watched[i].revents != 0 && !ServeConnection(connection, watched[i].revents))
        {
            CloseConnection(connection);
            closedAny = true;
        }
    }
    if (closedAny)
        EraseClosedConnections();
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
    while (AcceptOne())
    {
    }
}

bool CMessagePortServer::AcceptOne()
{
    auto accept = [this]
    { return ::accept4(mListener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); };
    int fd = accept();
    const bool outOfDescriptors = fd < 0 && (errno == EMFILE || errno == ENFILE);
    if (outOfDescriptors)
    {
        // The kernel reports the shortage before it looks for a waiting connection: only one
        // that really waits is worth a connection closed for it.
        pollfd listener{mListener.Get(), POLLIN, 0};
        if (::poll(&listener, 1, 0) != 1)
            return false;
        if (MakeRoom(mShortOfDescriptors, kShortOfDescriptors))
            fd = accept();
        else
            errno = EMFILE;
    }
    if (fd < 0)
    {
        switch (errno)
        {
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            // The listener stays readable while the connection waits: without a pause the
            // loop would spin on it.
            if (!mShortOfDescriptors)
                Log(std::string(kShortOfDescriptors) + ": not accepting connections for a while");
            mShortOfDescriptors = true;
            mAcceptPausedUntil = Clock::now() + kAcceptPause;
            return false;
        case ECONNABORTED:
        case EINTR:
        case EPROTO:
            return true; // that one is gone; the next may wait
        default:
            return false; // nothing waits (EAGAIN), or the listener failed
        }
    }

    StFileDescriptor connection(fd);
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid())
    {
        Log("refused a connection from user " + std::to_string(peer.uid) + " (pid " +
            std::to_string(peer.pid) + ")");
        return true;
    }
    // A full house makes room by closing the idlest, so that the new client is served; below
    // the limits, an episode of closing is over.
    bool byDescriptors = false;
    const std::size_t capacity = Capacity(byDescriptors);
    bool& episode = byDescriptors ? mShortOfDescriptors : mAtConnectionLimit;
    if (mConnections.size() < capacity)
        episode = false;
    while (mConnections.size() >= capacity &&
           MakeRoom(episode, byDescriptors ? kShortOfDescriptors : "connection limit reached"))
    {
    }
    mConnections.push_back({std::move(connection), ++mActivity, false, mNextConnection++});
    return true;
}

std::size_t CMessagePortServer::Capacity(bool& byDescriptors) const
{
    byDescriptors = false;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMaxConnections;
    // One connection at least, even with no descriptor to spare: a new client is served.
    const rlim_t kept = mOtherDescriptors + kSpareDescriptors;
    const rlim_t room = limit.rlim_cur > kept + 1 ? limit.rlim_cur - kept : 1;
    if (room >= kMaxConnections)
        return kMaxConnections;
    byDescriptors = true;
    return static_cast<std::size_t>(room);
}

bool CMessagePortServer::MakeRoom(bool& episode, const char* why)
{
    if (!episode && std::any_of(mConnections.begin(), mConnections.end(),
                                [](const SConnection& connection) { return !connection.held; }))
        Log(std::string(why) + ": closing the idlest connections to serve new ones");
    // A connection that waits for a held reply is busy, not idle: closing it would lose the
    // answer its client waits for.
    auto idlest = mConnections.end();
    for (auto at = mConnections.begin(); at != mConnections.end(); ++at)
        if (!at->held && (idlest == mConnections.end() || at->lastActive < idlest->lastActive))
            idlest = at;
    if (idlest == mConnections.end())
        return false;
    episode = true;
    CloseConnection(*idlest);
    EraseClosedConnections();
    return true;
}

bool CMessagePortServer::PeerHungUp(int fd, short revents)
{
    if ((revents & POLLHUP) != 0)
        return true;
    pollfd state{fd, POLLRDHUP, 0};
    return ::poll(&state, 1, 0) != 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

bool CMessagePortServer::ServeConnection(SConnection& connection, short revents)
{
    // Both calls are non-blocking, so no signal interrupts them. MSG_TRUNC reports the
    // packet's real length, so an oversized packet is recognised (and discarded whole) rather
    // than served cut short.
    const int fd = connection.socket.Get();
    const ssize_t received =
        ::recv(fd, mRequestBuffer.data(), mRequestBuffer.size(), MSG_TRUNC | MSG_DONTWAIT);
    if (received < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK;
    // An empty packet reads like a hang-up; the socket's state tells them apart (asked only
    // then, so that the requests' way stays as short as it was).
    if (received == 0 && PeerHungUp(fd, revents))
        return false;
    connection.lastActive = ++mActivity;

    SPortRequest request;
    request.connection = connection.number;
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
        connection.held = true;
        return true;
    }

    const ssize_t sent = ::send(fd, mReply.data(), mReply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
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
    auto connection =
        std::find_if(mConnections.begin(), mConnections.end(),
                     [fd](const SConnection& entry) { return fd >= 0 && entry.socket.Get() == fd; });
    if (connection == mConnections.end())
        return; // it went away meanwhile
    connection->held = false;
    connection->lastActive = ++mActivity;
    const ssize_t sent = RetryInterrupted(
        [&] { return ::send(fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL); });
    if (sent != static_cast<ssize_t>(reply.size()))
    {
        CloseConnection(*connection);
        EraseClosedConnections();
    }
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

void CMessagePortServer::CloseConnection(SConnection& connection)
{
    const int fd = connection.socket.Get();
    // A held reply for a closed connection has nowhere to go (and its descriptor number may
    // soon name another connection).
    for (auto& entry : mHeld)
        if (entry.second == fd)
            entry.second = -1;
    connection.socket.Reset();
    connection.held = false;
    if (mClosedHandler)
        mClosedHandler(connection.number);
}

void CMessagePortServer::EraseClosedConnections()
{
    std::erase_if(mConnections,
                  [](const SConnection& connection) { return !connection.socket.IsOpen(); });
}
