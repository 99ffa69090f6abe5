// The server side of a named local message port.
#pragma once

#include <atomic>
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
    /// False for a packet shorter than the identifier or longer than the packet limit; bytes is
    /// then empty and the handler answers it as malformed.
    bool wellFormed = true;
};

/// Serves one named port: accepts connections from the same user only, reads one packet at a
/// time from each, hands it to the handler and sends the handler's reply as one packet. Single
/// threaded; an idle, slow or misbehaving peer never holds up the others.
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

    /// Serves until Stop is called. Returns false if polling failed for good.
    bool Run();
    /// Serves what is ready now, waiting at most timeoutMs for something to arrive.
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
    CMessagePortServer(std::string socketPath, int listener, int wakeRead, int wakeWrite,
                       Handler handler);
    void Accept();
    bool ServeConnection(int fd);
    bool IsHeld(int fd) const;
    void CloseConnection(int fd);
    void Log(const std::string& line) const;

    std::string mSocketPath;
    int mListener;
    int mWakeRead;
    int mWakeWrite;
    Handler mHandler;
    Logger mLogger;
    std::vector<int> mConnections;
    std::vector<std::pair<Ticket, int>> mHeld; ///< connections waiting for a held reply
    Ticket mNextTicket = 1;
    bool mHoldRequested = false;
    std::vector<std::pair<int, std::function<void()>>> mWatches;
    std::vector<pollfd> mPollSet;
    std::vector<int> mClosed;
    std::vector<std::uint8_t> mRequestBuffer;
    std::vector<std::uint8_t> mReply;
    std::atomic<bool> mStopping = false;
};
