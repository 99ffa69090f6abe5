// The server side of a named local message port.
#pragma once

#include "platform/io/StFileDescriptor.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <poll.h>
#include <span>
#include <string>
#include <utility>
#include <vector>

/// One request packet as the server received it.
struct SPortRequest
{
    std::uint32_t messageID = 0;
    std::span<const std::uint8_t> bytes; ///< what follows the identifier
    /// The connection the request came on: a number no other connection of the server had.
    std::uint64_t connection = 0;
    /// False for a packet shorter than the identifier (an empty one included) or longer than
    /// the packet limit; bytes is then empty and the handler answers it as malformed.
    bool wellFormed = true;
};

/// Serves one named port: accepts connections from the same user only, reads one packet at a
/// time from each, hands it to the handler and sends the handler's reply as one packet. Single
/// threaded; an idle, slow or misbehaving peer never holds up the others. When the connections
/// reach their limit, or would leave the process short of descriptors, the idlest connection is
/// closed so that a new client is always served; with no connection to close, accepting pauses
/// briefly.
class CMessagePortServer
{
public:
    /// Fills reply with the reply packet's bytes (it arrives empty).
    using Handler =
        std::function<void(const SPortRequest& request, std::vector<std::uint8_t>& reply)>;
    /// Receives one line about each refused connection or serving problem.
    using Logger = std::function<void(const std::string& line)>;
    /// Names a reply that the handler held back (HoldReply) until it is ready.
    using Ticket = std::uint64_t;

    /// The most connections served at once.
    static constexpr std::size_t kMaxConnections = 256;
    /// How long accepting pauses when descriptors run out and no connection can make room.
    static constexpr std::chrono::milliseconds kAcceptPause{100};
    /// How many descriptors below the process's limit connections leave free, for the process's
    /// own files (saving the preferences among them).
    static constexpr unsigned kSpareDescriptors = 8;

    /// Binds the port named name in the port directory (UPortDirectory), removing a stale socket
    /// file first. Fails with a reason in error if the directory is unsafe or a live server
    /// already answers on that name.
    static std::unique_ptr<CMessagePortServer> Create(const std::string& name, Handler handler,
                                                      std::string& error);
    /// The same for a directory given explicitly.
    static std::unique_ptr<CMessagePortServer> CreateIn(const std::string& directory,
                                                        const std::string& name, Handler handler,
                                                        std::string& error);

    ~CMessagePortServer();
    CMessagePortServer(const CMessagePortServer&) = delete;
    CMessagePortServer& operator=(const CMessagePortServer&) = delete;

    void SetLogger(Logger logger) { mLogger = std::move(logger); }
    /// Is told the number of each connection that closes, whichever side closed it.
    void SetClosedHandler(std::function<void(std::uint64_t connection)> handler)
    {
        mClosedHandler = std::move(handler);
    }

    /// Serves until Stop is called. Returns false if polling failed for good.
    bool Run();
    /// Serves what is ready now, waiting at most timeoutMs (-1: without limit) for something to
    /// arrive.
    bool RunOnce(int timeoutMs);
    /// Makes Run return; safe from another thread and from a signal handler.
    void Stop();

    /// Called from within the handler: the reply to the request being handled is not sent when
    /// the handler returns but later with SendHeldReply, and the connection reads no further
    /// request until then (its requests stay answered in order). Other connections are served
    /// meanwhile.
    Ticket HoldReply();
    /// Sends a held reply and serves its connection again; a connection that went away in the
    /// meantime is closed quietly.
    void SendHeldReply(Ticket ticket, std::span<const std::uint8_t> reply);
    /// Calls onReadable from the serving loop whenever fd has something to read (or hung up),
    /// until Unwatch: a way for work done elsewhere to report back to the loop.
    void Watch(int fd, std::function<void()> onReadable);
    void Unwatch(int fd);

    const std::string& SocketPath() const { return mSocketPath; }
    std::size_t ConnectionCount() const { return mConnections.size(); }

private:
    using Clock = std::chrono::steady_clock;

    /// One accepted connection and when it was last used, counted in served requests.
    struct SConnection
    {
        StFileDescriptor socket;
        std::uint64_t lastActive = 0;
        bool held = false; ///< waits for a held reply and reads no request meanwhile
        std::uint64_t number = 0;
    };

    CMessagePortServer(std::string socketPath, StFileDescriptor listener, StFileDescriptor wakeRead,
                       StFileDescriptor wakeWrite, Handler handler);
    int PollTimeout(int timeoutMs, Clock::time_point now) const;
    void Accept();
    /// Takes a connection from the listener; false when none could be had now.
    bool AcceptOne();
    /// Closes the idlest connection that waits for no held reply, logging why once per
    /// episode; false when there is none.
    bool MakeRoom(bool& episode, const char* why);
    /// How many connections may be open: kMaxConnections, or fewer when the descriptor limit
    /// leaves room for fewer beside the process's other descriptors and kSpareDescriptors
    /// (byDescriptors then says so). The limit is read each time: it may change while serving.
    std::size_t Capacity(bool& byDescriptors) const;
    bool ServeConnection(SConnection& connection, short revents);
    /// Whether a peer that a receive found with nothing to read has hung up (or only stopped
    /// sending), rather than sent an empty packet.
    static bool PeerHungUp(int fd, short revents);
    /// Closes a connection; a reply held for it then has nowhere to go. The entry stays in
    /// mConnections, closed, until EraseClosedConnections.
    void CloseConnection(SConnection& connection);
    void EraseClosedConnections();
    void Log(const std::string& line) const;

    std::string mSocketPath;
    StFileDescriptor mListener;
    StFileDescriptor mWakeRead;
    StFileDescriptor mWakeWrite;
    Handler mHandler;
    Logger mLogger;
    std::function<void(std::uint64_t)> mClosedHandler;
    std::uint64_t mNextConnection = 1;
    std::vector<SConnection> mConnections;
    std::uint64_t mActivity = 0;
    /// The descriptors the process held when the server was made, its own among them.
    unsigned long mOtherDescriptors = 0;
    /// Positions in mConnections of the connections polled this round, in poll-set order.
    std::vector<std::size_t> mPolledConnections;
    std::vector<std::pair<Ticket, int>> mHeld; ///< connections waiting for a held reply
    Ticket mNextTicket = 1;
    bool mHoldRequested = false;
    std::vector<std::pair<int, std::function<void()>>> mWatches;
    std::vector<pollfd> mPollSet;
    std::vector<std::uint8_t> mRequestBuffer;
    std::vector<std::uint8_t> mReply;
    /// Accepting is paused until then (descriptors ran out with no connection to close).
    Clock::time_point mAcceptPausedUntil{};
    /// Set while short of descriptors or connections, so that such an episode is logged once.
    bool mShortOfDescriptors = false;
    bool mAtConnectionLimit = false;
    std::atomic<bool> mStopping = false;
};
