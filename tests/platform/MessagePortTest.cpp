// The message port over real sockets: round trips, directory rules, stale sockets, limits,
// time-outs and peers that misbehave.
#include "platform/io/StFileDescriptor.h"
#include "platform/messageport/CRemoteMessagePort.h"
#include "platform/messageport/MessagePortLimits.h"
#include "platform/messageport/UPortDirectory.h"
#include "tests/support/CPortServerThread.h"
#include "tests/support/StEnvironmentVariable.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <chrono>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;

/// Answers every request with "ok:" followed by the request bytes, and malformed packets with
/// the single byte 'X'.
void EchoHandler(const SPortRequest& request, Bytes& reply)
{
    if (!request.wellFormed)
    {
        reply = {'X'};
        return;
    }
    reply = {'o', 'k', ':'};
    reply.insert(reply.end(), request.bytes.begin(), request.bytes.end());
}

// Sends request with message id 0 and copies the reply into an owned vector. Any status other than
// kOK gives an empty vector, which no echo reply can equal, since each one starts with "ok:" or is
// the single byte 'X'.
Bytes Ask(CRemoteMessagePort& port, const Bytes& request)
{
    std::span<const std::uint8_t> reply;
    if (port.SendRequest(0, request, reply) != CRemoteMessagePort::EStatus::kOK)
        return {};
    return Bytes(reply.begin(), reply.end());
}

// Connects a bare SOCK_SEQPACKET socket to path without going through the client class or its
// checks, so tests can send hand-made packets. A failed connect resets the owner, so the result
// tests false. address is zeroed first, so copying at most sizeof sun_path - 1 bytes leaves the
// path terminated.
StFileDescriptor RawConnect(const std::string& path)
{
    StFileDescriptor fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fd.Reset();
    return fd;
}

/// Runs body in a child process and hands back its exit status (-1 if it did not exit).
template <typename TBody> int InChild(TBody body)
{
    // The child leaves through _exit with body's result, which skips the test program's exit
    // handlers. A failed fork, a waitpid that does not return this child, or a child ended by a
    // signal each give -1.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    if (child < 0 || RetryInterrupted([&] { return ::waitpid(child, &status, 0); }) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MessagePortTest : public ::testing::Test
{
protected:
    // A fresh temporary port directory for each test. The directory test expects
    // UPortDirectory::Path() to equal it, so ports opened by bare name such as "port" are found
    // inside it.
    CTempPortDirectory mDir;
};

TEST_F(MessagePortTest, RequestAndReplyCrossAsOnePacketEach)
{
    CPortServerThread server(mDir.Path(), "port", EchoHandler);
    // The last argument acts as the receive wait in seconds, as the time-out tests below show with
    // 0.05 and 30.0.
    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->SocketPath(), mDir.Path() + "/port");
    EXPECT_EQ(Ask(*port, {1, 2, 3}), (Bytes{'o', 'k', ':', 1, 2, 3}));
    // Each request packet carries a 4-byte message id in front of its body, so this is the largest
    // body that fits the packet limit. One byte more is answered with 'X' in the malformed-packet
    // test.
    Bytes large(kMaxRequestPacket - 4, 0x5A);
    Bytes answer = Ask(*port, large);
    ASSERT_EQ(answer.size(), large.size() + 3);
    // Checking the last byte shows the reply reached the client whole and was not cut at the end.
    EXPECT_EQ(answer.back(), 0x5A);
}

TEST_F(MessagePortTest, OpeningAPortNobodyServesFails)
{
    EXPECT_FALSE(CRemoteMessagePort::Open("nobody", 1.0, 1.0));
}

TEST_F(MessagePortTest, PortDirectoryFollowsTheEnvironment)
{
    EXPECT_EQ(UPortDirectory::Path(), mDir.Path());
    // The inner scope ends before XDG_RUNTIME_DIR is removed. With MESSAGE_PORT_DIR unset, the
    // directory comes from XDG_RUNTIME_DIR, and with both unset from a per-user folder under /tmp
    // named by the real user id.
    StEnvironmentVariable noPortDir("MESSAGE_PORT_DIR", std::nullopt);
    {
        StEnvironmentVariable runtime("XDG_RUNTIME_DIR", "/run/user/test");
        EXPECT_EQ(UPortDirectory::Path(), "/run/user/test");
    }
    StEnvironmentVariable noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(UPortDirectory::Path(), "/tmp/message-ports-" + std::to_string(::getuid()));
}

TEST_F(MessagePortTest, ServerRefusesUnsafeDirectories)
{
    // Each row gives a directory mode and owner and whether the server should accept that
    // directory. An owner of 0 stands for the test user's own effective id, not root.
    struct Row
    {
        const char* what;
        mode_t mode;
        uid_t owner;
        bool served;
    } rows[] = {
        {"private", 0700, 0, true},
        {"others may pass through", 0711, 0, true},
        {"group writable", 0770, 0, false},
        {"world writable", 0777, 0, false},
        {"another user's", 0700, 65534, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::string dir = mDir.Path() + "/d";
        // mkdir's mode is reduced by the umask, so chmod afterwards sets the exact bits for the
        // row.
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(dir.c_str(), row.mode), 0);
        // Passing -1 as the group leaves the group unchanged.
        ASSERT_EQ(::chown(dir.c_str(), row.owner == 0 ? ::geteuid() : row.owner, -1), 0);
        std::string error;
        auto server = CMessagePortServer::CreateIn(dir, "p", EchoHandler, error);
        EXPECT_EQ(bool(server), row.served) << error;
        if (!row.served)
        {
            // A refusal must come with an explanation in error.
            EXPECT_FALSE(error.empty());
        }
        // The server goes first so that its socket file is gone before the directory is removed
        // and made again for the next row.
        server.reset();
        std::filesystem::remove_all(dir);
    }
}

TEST_F(MessagePortTest, ServerCreatesAMissingDirectoryPrivately)
{
    const std::string dir = mDir.Path() + "/new";
    std::string error;
    // The directory does not exist yet. The server is expected to create it with mode 0700 and
    // place the socket inside.
    auto server = CMessagePortServer::CreateIn(dir, "p", EchoHandler, error);
    ASSERT_TRUE(server) << error;
    struct stat info
    {
    };
    ASSERT_EQ(::stat(dir.c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits and drops the file-type bits before
    // comparing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir + "/p").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    server.reset();
    EXPECT_FALSE(std::filesystem::exists(dir + "/p")) << "the socket file goes with the server";
}

TEST_F(MessagePortTest, StaleSocketIsReplacedAndLiveOneIsKept)
{
    const std::string path = mDir.Path() + "/port";
    {
        // A socket file left behind by a server that died: bound, then closed without unlink.
        const StFileDescriptor fd(::socket(AF_UNIX, SOCK_SEQPACKET, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_TRUE(std::filesystem::exists(path));
    }
    // The server starts even though the stale file is there. A second server under the same name
    // is then refused because a live one answers.
    CPortServerThread server(mDir.Path(), "port", EchoHandler);
    std::string error;
    EXPECT_FALSE(CMessagePortServer::CreateIn(mDir.Path(), "port", EchoHandler, error));
    EXPECT_NE(error.find("already answers"), std::string::npos) << error;

    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    EXPECT_EQ(Ask(*port, {7}), (Bytes{'o', 'k', ':', 7})) << "the live server still answers";
}

TEST_F(MessagePortTest, ServerNeverRemovesAFileThatIsNotASocket)
{
    const std::string path = mDir.Path() + "/port";
    // A regular file at the socket path makes CreateIn fail, and the file must still be there
    // afterwards.
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::string error;
    EXPECT_FALSE(CMessagePortServer::CreateIn(mDir.Path(), "port", EchoHandler, error));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    // An empty name, a name with a slash, and the dot names would each point somewhere other than
    // a single entry in the directory, so each one is refused.
    for (const char* bad : {"", "a/b", "..", "."})
        EXPECT_FALSE(CMessagePortServer::CreateIn(mDir.Path(), bad, EchoHandler, error)) << bad;
}

TEST_F(MessagePortTest, MalformedPacketsAreAnsweredAndTheConnectionStaysUsable)
{
    CPortServerThread server(mDir.Path(), "port", EchoHandler);
    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    const Bytes oversized(kMaxRequestPacket - 4 + 1, 1); // one byte over the limit with the id
    // The oversized request is answered with 'X', and the next request on the same port still gets
    // its echo.
    EXPECT_EQ(Ask(*port, oversized), Bytes{'X'});
    EXPECT_EQ(Ask(*port, {9}), (Bytes{'o', 'k', ':', 9}));

    // Packets too short to carry the message identifier.
    const StFileDescriptor fd = RawConnect(port->SocketPath());
    ASSERT_TRUE(fd);
    // Lengths 1 and 3 are shorter than the 4-byte id. SEQPACKET keeps packet boundaries, so each
    // answer arrives as one packet of exactly 1 byte.
    for (std::size_t length : {1u, 3u})
    {
        const std::uint8_t bytes[3] = {1, 2, 3};
        ASSERT_EQ(::send(fd.Get(), bytes, length, 0), static_cast<ssize_t>(length));
        std::uint8_t answer[16];
        EXPECT_EQ(::recv(fd.Get(), answer, sizeof answer, 0), 1) << length;
        EXPECT_EQ(answer[0], 'X');
    }
    // An empty packet is malformed like any short one, not taken for a hang-up.
    ASSERT_EQ(::send(fd.Get(), nullptr, 0, 0), 0);
    std::uint8_t answer[16];
    EXPECT_EQ(::recv(fd.Get(), answer, sizeof answer, 0), 1);
    EXPECT_EQ(answer[0], 'X');
    // Four zero bytes of message id, then the body 4. The answer packet is "ok:" plus 4, 4 bytes
    // in all, so a raw reply carries no id in front.
    const std::uint8_t request[5] = {0, 0, 0, 0, 4};
    ASSERT_EQ(::send(fd.Get(), request, sizeof request, 0), 5);
    EXPECT_EQ(::recv(fd.Get(), answer, sizeof answer, 0), 4) << "the connection stays usable";
    EXPECT_EQ(Ask(*port, {4}), (Bytes{'o', 'k', ':', 4}));
}

TEST_F(MessagePortTest, SilentAndVanishingPeersDoNotHoldUpOthers)
{
    CPortServerThread server(mDir.Path(), "port", EchoHandler);
    const std::string path = mDir.Path() + "/port";
    // The silent peer connects and never sends anything.
    const StFileDescriptor silent = RawConnect(path);
    ASSERT_TRUE(silent);
    // A peer that sends a request and goes away before reading the answer.
    {
        const StFileDescriptor vanishing = RawConnect(path);
        ASSERT_TRUE(vanishing);
        const std::uint8_t request[8] = {};
        // Eight bytes are a 4-byte id plus a 4-byte body. The socket is closed at the end of the
        // block, before any answer is read.
        ASSERT_EQ(::send(vanishing.Get(), request, sizeof request, 0), 8);
    }
    // A peer that never reads its replies until its queue is full.
    const StFileDescriptor deaf = RawConnect(path);
    ASSERT_TRUE(deaf);
    const std::uint8_t request[8] = {};
    // MSG_DONTWAIT ends the loop when the socket buffer fills, instead of blocking the test. At
    // most 4000 requests are sent.
    for (int i = 0; i < 4000; ++i)
        if (::send(deaf.Get(), request, sizeof request, MSG_DONTWAIT) < 0)
            break;

    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    // Fifty round trips from an ordinary client must each succeed while the three peers above sit
    // unserved.
    for (std::uint8_t i = 0; i < 50; ++i)
        ASSERT_EQ(Ask(*port, {i}), (Bytes{'o', 'k', ':', i}));

    // A peer that stops sending after its request gets the answer, and then the server hangs
    // up: its end of the stream is not taken for empty packets.
    const StFileDescriptor halfClosed = RawConnect(path);
    ASSERT_TRUE(halfClosed);
    const std::uint8_t last[5] = {0, 0, 0, 0, 8};
    ASSERT_EQ(::send(halfClosed.Get(), last, sizeof last, 0), 5);
    // Shutting the write side makes the server see end of stream after the request. The first recv
    // gets the 4-byte answer "ok:" plus 8, and the second gets 0 because the server has closed the
    // connection.
    ASSERT_EQ(::shutdown(halfClosed.Get(), SHUT_WR), 0);
    std::uint8_t answer[16];
    EXPECT_EQ(::recv(halfClosed.Get(), answer, sizeof answer, 0), 4);
    EXPECT_EQ(::recv(halfClosed.Get(), answer, sizeof answer, 0), 0);
}

TEST_F(MessagePortTest, LateReplyIsNeverTakenForTheNextAnswer)
{
    // The promise holds the handler on the server thread until the client has given up on 'A'.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    CPortServerThread server(
        mDir.Path(), "port",
        [&](const SPortRequest& request, Bytes& reply)
        {
            if (!request.bytes.empty() && request.bytes[0] == 'A')
                released.wait(); // the first request is answered only after the client gave up
            EchoHandler(request, reply);
        });
    // A receive wait of 0.05 seconds makes the held 'A' time out.
    auto port = CRemoteMessagePort::Open("port", 1.0, 0.05);
    ASSERT_TRUE(port);
    std::span<const std::uint8_t> reply;
    // The connection is dropped on time-out, so the late reply to 'A' goes to a closed connection
    // and cannot be read as the answer to 'B'.
    EXPECT_EQ(port->SendRequest(0, Bytes{'A'}, reply), CRemoteMessagePort::EStatus::kReceiveFailed);
    EXPECT_FALSE(port->IsConnected()) << "a timed-out connection is dropped";
    release.set_value();
    // The port reconnects on its own for 'B' and gets back 'B', not the late 'A'.
    EXPECT_EQ(Ask(*port, {'B'}), (Bytes{'o', 'k', ':', 'B'}));
}

TEST_F(MessagePortTest, ASlowReplyArrivesWhileTheWaitIsLengthenedOnTheOpenConnection)
{
    // 'S' is answered after a pause far longer than the usual wait and far shorter than the
    // lengthened one.
    CPortServerThread server(mDir.Path(), "port",
                             [&](const SPortRequest& request, Bytes& reply)
                             {
                                 if (!request.bytes.empty() && request.bytes[0] == 'S')
                                     std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                 EchoHandler(request, reply);
                             });
    auto port = CRemoteMessagePort::Open("port", 1.0, 0.05);
    ASSERT_TRUE(port);
    EXPECT_EQ(Ask(*port, {'A'}), (Bytes{'o', 'k', ':', 'A'}));
    ASSERT_TRUE(port->IsConnected());
    // The open connection is kept, as IsConnected shows just above, and the longer wait applies to
    // it without a reconnect.
    port->SetReceiveTimeout(30.0);
    EXPECT_EQ(Ask(*port, {'S'}), (Bytes{'o', 'k', ':', 'S'}));
    port->SetReceiveTimeout(0.05);
    std::span<const std::uint8_t> reply;
    // Back at 0.05 seconds, the same 300 ms pause ends in a failed receive.
    EXPECT_EQ(port->SendRequest(0, Bytes{'S'}, reply), CRemoteMessagePort::EStatus::kReceiveFailed);
}

TEST_F(MessagePortTest, ClientReachesARestartedServerWithoutReopening)
{
    // Held in a unique_ptr so the first server can be stopped partway through the test.
    auto first = std::make_unique<CPortServerThread>(mDir.Path(), "port", EchoHandler);
    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    EXPECT_EQ(Ask(*port, {1}), (Bytes{'o', 'k', ':', 1}));
    first.reset();
    std::span<const std::uint8_t> reply;
    // Only some failure is expected here, not a particular status.
    EXPECT_NE(port->SendRequest(0, Bytes{2}, reply), CRemoteMessagePort::EStatus::kOK);
    CPortServerThread second(mDir.Path(), "port", EchoHandler);
    // The second server binds the same path, and the same port object reaches it on its next
    // request.
    EXPECT_EQ(Ask(*port, {3}), (Bytes{'o', 'k', ':', 3}));
}

TEST_F(MessagePortTest, PeerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Let another user reach the socket at all, so that the server's own check decides.
    ASSERT_EQ(::chmod(mDir.Path().c_str(), 0711), 0);
    std::vector<std::string> log;
    std::mutex logLock;
    // The logger runs on the server thread and log is read on the test thread, so both sides take
    // logLock.
    CPortServerThread server(mDir.Path(), "port", EchoHandler,
                             [&](const std::string& line)
                             {
                                 std::lock_guard lock(logLock);
                                 log.push_back(line);
                             });
    const std::string path = mDir.Path() + "/port";
    // The socket is opened to everyone, so connecting is allowed and only the server's own peer
    // check can turn the other user away.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);

    const int status = InChild(
        [&]
        {
            // The group is changed first, because after setuid gives up root, setgid would no
            // longer be allowed.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                return 10;
            const StFileDescriptor fd = RawConnect(path);
            if (!fd)
                return 11;
            const std::uint8_t request[8] = {};
            ::send(fd.Get(), request, sizeof request, MSG_NOSIGNAL);
            std::uint8_t answer[16];
            const ssize_t got = ::recv(fd.Get(), answer, sizeof answer, 0);
            return got > 0 ? 12 : 0; // 0: the server closed without answering
        });
    // The child returns 10 if it cannot switch user, 11 if it cannot connect, and 12 if the server
    // answered.
    EXPECT_EQ(status, 0);

    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    EXPECT_EQ(Ask(*port, {5}), (Bytes{'o', 'k', ':', 5})) << "the owner is still served";
    std::lock_guard lock(logLock);
    // Exactly one log line is expected for the refused peer, and it must name its user id.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("user 65534"), std::string::npos) << log[0];
}

TEST_F(MessagePortTest, ClientRefusesAPortDirectoryOthersControl)
{
    const std::string dir = mDir.Path() + "/d";
    // The server serves inside a subfolder, whose mode and owner each row then changes under it.
    CPortServerThread server(dir, "p", EchoHandler);
    struct Row
    {
        const char* what;
        mode_t mode;
        uid_t owner; // 0: the user's own
        const char* reason;
    } rows[] = {
        {"group writable", 0770, 0, "may be written by others"},
        {"world writable", 0777, 0, "may be written by others"},
        {"another user's", 0700, 65534, "belongs to another user"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (row.owner != 0 && ::geteuid() != 0)
            continue; // only root can give a folder away
        ASSERT_EQ(::chmod(dir.c_str(), row.mode), 0);
        ASSERT_EQ(::chown(dir.c_str(), row.owner == 0 ? ::geteuid() : row.owner, -1), 0);
        std::string refusal;
        // OpenPath takes a full socket path and writes its reason into refusal. Each row expects
        // the reason text given in the table.
        EXPECT_FALSE(CRemoteMessagePort::OpenPath(dir + "/p", 1.0, 1.0, &refusal));
        EXPECT_NE(refusal.find(row.reason), std::string::npos) << refusal;
    }
    // Own ownership and mode 0700 are put back so the final open can succeed. refusal starts as
    // "untouched" to show that a successful OpenPath clears it.
    ASSERT_EQ(::chown(dir.c_str(), ::geteuid(), -1), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
    std::string refusal = "untouched";
    auto port = CRemoteMessagePort::OpenPath(dir + "/p", 1.0, 1.0, &refusal);
    ASSERT_TRUE(port) << refusal;
    EXPECT_TRUE(refusal.empty());
    EXPECT_EQ(Ask(*port, {1}), (Bytes{'o', 'k', ':', 1}));
}

TEST_F(MessagePortTest, ClientRefusesAServerOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Another user serves in a folder of its own; its socket is then moved into this user's
    // private folder, where only the server's user can tell it apart.
    const std::string theirs = mDir.Path() + "/theirs";
    // Mode 0711 lets user 65534 pass through the test directory to reach its own folder inside it.
    ASSERT_EQ(::chmod(mDir.Path().c_str(), 0711), 0);
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    // The folder belongs to user 65534, so that user's server accepts it as its own private
    // directory.
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    int ready[2];
    // The child writes one byte through this pipe once its socket exists, so the parent does not
    // rename the socket before it is there.
    ASSERT_EQ(::pipe(ready), 0);
    StFileDescriptor readyRead(ready[0]), readyWrite(ready[1]);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child closes the read end and the parent the write end. If the child exits before
        // writing, the parent's ReadFully reaches end of file and the assertion fails instead of
        // hanging.
        readyRead.Reset();
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        std::string error;
        auto server = CMessagePortServer::CreateIn(theirs, "p", EchoHandler, error);
        if (!server)
            ::_exit(11);
        const char byte = 1;
        WriteFully(readyWrite.Get(), &byte, 1);
        // The child serves until the parent kills it at the end of the test.
        for (;;)
            server->RunOnce(-1);
    }
    readyWrite.Reset();
    char byte = 0;
    ASSERT_EQ(ReadFully(readyRead.Get(), &byte, 1), 1);
    const std::string moved = mDir.Path() + "/port";
    // Moved into the test user's own 0700 folder, the socket passes every directory check. Only
    // the identity of the process behind it differs.
    ASSERT_EQ(::rename((theirs + "/p").c_str(), moved.c_str()), 0);

    const StFileDescriptor raw = RawConnect(moved);
    EXPECT_TRUE(raw) << "the other user's server does listen there";
    std::string refusal;
    // The raw connect above succeeds, but the client class refuses, so it checks which user the
    // listening peer runs as.
    EXPECT_FALSE(CRemoteMessagePort::Open("port", 1.0, 1.0, &refusal));
    EXPECT_NE(refusal.find("runs as another user (65534)"), std::string::npos) << refusal;
    ::kill(child, SIGKILL);
    // The killed child is reaped, retrying waitpid while it is interrupted.
    RetryInterrupted([&] { return ::waitpid(child, nullptr, 0); });
}

TEST_F(MessagePortTest, OutOfDescriptorsTheServerPausesAcceptingAndLogsOnce)
{
    // In a child, whose descriptor limit can be lowered without harm to the test program.
    const int status = InChild(
        [&]
        {
            int outOfDescriptorLines = 0;
            std::string error;
            auto server = CMessagePortServer::CreateIn(mDir.Path(), "p", EchoHandler, error);
            if (!server)
                return 10;
            server->SetLogger(
                [&](const std::string& line)
                { outOfDescriptorLines += line.find("short of file descriptors") != line.npos; });
            const StFileDescriptor client = RawConnect(server->SocketPath());
            // The connection sits unaccepted, since RunOnce has not run yet, and its request waits
            // with it.
            const std::uint8_t request[5] = {0, 0, 0, 0, 7};
            if (!client || ::send(client.Get(), request, sizeof request, 0) != 5)
                return 11;

            // Every descriptor below the limit is taken: the waiting connection cannot be had.
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            const rlimit saved = limit;
            // open returns the lowest free number. Setting the soft limit to that number means
            // every lower number is in use and no new one can be had. For example, if 7 is free, a
            // limit of 7 allows only 0 to 6, which are all taken.
            StFileDescriptor lowestFree(::open("/dev/null", O_RDONLY | O_CLOEXEC));
            limit.rlim_cur = static_cast<rlim_t>(lowestFree.Get());
            // The probe descriptor is closed before the limit is lowered, but its number is now at
            // the limit and cannot be reused.
            lowestFree.Reset();
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                return 12;
            // Ten rounds meet the same shortage, yet exactly one log line is expected.
            for (int round = 0; round < 10; ++round)
                server->RunOnce(10);
            if (outOfDescriptorLines != 1)
                return 20 + std::min(outOfDescriptorLines, 9);
            // No connection may be accepted while short of descriptors.
            if (server->ConnectionCount() != 0)
                return 13;

            // With descriptors back, the waiting client is served after the pause.
            ::setrlimit(RLIMIT_NOFILE, &saved);
            // Once the limit is restored, the loop runs until the waiting connection is accepted.
            // One more round is then needed to read its request and answer it.
            while (server->ConnectionCount() == 0)
                server->RunOnce(-1);
            server->RunOnce(-1);
            std::uint8_t answer[16];
            // The answer must be "ok:" plus 7, 4 bytes with 7 last.
            if (::recv(client.Get(), answer, sizeof answer, 0) != 4 || answer[3] != 7)
                return 14;
            return 0;
        });
    EXPECT_EQ(status, 0) << "20 + n: the shortage was logged n times";
}
} // namespace

TEST(MessagePortHeldReply, OthersAreServedWhileAReplyIsHeldAndItsConnectionKeepsItsOrder)
{
    CTempPortDirectory dir;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const StFileDescriptor releaseRead(ends[0]);
    const StFileDescriptor releaseWrite(ends[1]);
    // Set once both 'H' requests are held and the pipe is watched. The test waits on it before
    // sending 'Z'.
    std::promise<void> holding;
    std::vector<CMessagePortServer::Ticket> tickets;
    // Set only after the server thread exists. The handler reads it only when a request comes in,
    // and every client connects after that.
    CMessagePortServer* server = nullptr;
    CPortServerThread thread(
        dir.Path(), "port",
        [&](const SPortRequest& request, Bytes& reply)
        {
            if (request.bytes.empty() || request.bytes[0] != 'H')
                return EchoHandler(request, reply);
            // HoldReply gives a ticket for the current request. Returning without filling reply
            // leaves that connection with no answer for now.
            tickets.push_back(server->HoldReply());
            if (tickets.size() < 2)
                return;
            // Both held: the work "elsewhere" reports back through the pipe.
            server->Watch(releaseRead.Get(),
                          [&]
                          {
                              char byte = 0;
                              ASSERT_EQ(::read(releaseRead.Get(), &byte, 1), 1);
                              server->Unwatch(releaseRead.Get());
                              for (CMessagePortServer::Ticket ticket : tickets)
                                  server->SendHeldReply(ticket, Bytes{'h', 'e', 'l', 'd'});
                          });
            holding.set_value();
        });
    server = &thread.Server();
    const std::string path = dir.Path() + "/port";

    // One peer goes away while its reply is held, the other waits and asks again at once.
    StFileDescriptor gone = RawConnect(path);
    const StFileDescriptor waiting = RawConnect(path);
    ASSERT_TRUE(gone);
    ASSERT_TRUE(waiting);
    const std::uint8_t hold[5] = {0, 0, 0, 0, 'H'};
    ASSERT_EQ(::send(gone.Get(), hold, sizeof hold, 0), 5);
    // The first peer closes while its reply is held.
    gone.Reset();
    ASSERT_EQ(::send(waiting.Get(), hold, sizeof hold, 0), 5);
    // Waiting for the promise ensures 'Z' arrives after the 'H' before it on the same connection
    // is held.
    holding.get_future().wait();
    const std::uint8_t next[5] = {0, 0, 0, 0, 'Z'};
    ASSERT_EQ(::send(waiting.Get(), next, sizeof next, 0), 5);

    auto other = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(other);
    // Other clients must be answered while a reply is held, so holding does not block the server
    // loop.
    for (std::uint8_t i = 0; i < 5; ++i)
        EXPECT_EQ(Ask(*other, {i}), (Bytes{'o', 'k', ':', i})) << "served while the reply is held";

    ASSERT_EQ(::write(releaseWrite.Get(), "x", 1), 1);
    std::uint8_t answer[16];
    // The held reply comes first and the answer to 'Z' follows, so a connection's replies keep the
    // order of its requests.
    ASSERT_EQ(::recv(waiting.Get(), answer, sizeof answer, 0), 4);
    EXPECT_EQ(Bytes(answer, answer + 4), (Bytes{'h', 'e', 'l', 'd'})) << "the held reply first";
    ASSERT_EQ(::recv(waiting.Get(), answer, sizeof answer, 0), 4);
    EXPECT_EQ(Bytes(answer, answer + 4), (Bytes{'o', 'k', ':', 'Z'}));
}

TEST(MessagePortHeldReply, AConnectionWaitingForItsReplyIsNeverTheIdlestClosed)
{
    CTempPortDirectory dir;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const StFileDescriptor releaseRead(ends[0]);
    const StFileDescriptor releaseWrite(ends[1]);
    std::promise<void> holding;
    CMessagePortServer* server = nullptr;
    CPortServerThread thread(dir.Path(), "port",
                             [&](const SPortRequest& request, Bytes& reply)
                             {
                                 if (request.bytes.empty() || request.bytes[0] != 'H')
                                     return EchoHandler(request, reply);
                                 // The ticket is captured by value because this local is gone by
                                 // the time the watch fires.
                                 const CMessagePortServer::Ticket ticket = server->HoldReply();
                                 server->Watch(
                                     releaseRead.Get(),
                                     [&, ticket]
                                     {
                                         char byte = 0;
                                         ASSERT_EQ(::read(releaseRead.Get(), &byte, 1), 1);
                                         server->Unwatch(releaseRead.Get());
                                         server->SendHeldReply(ticket, Bytes{'h', 'e', 'l', 'd'});
                                     });
                                 holding.set_value();
                             });
    server = &thread.Server();
    const std::string path = dir.Path() + "/port";

    // The waiting connection was active first, so it is the idlest of all by its last use.
    const StFileDescriptor waiting = RawConnect(path);
    ASSERT_TRUE(waiting);
    // A 5-second receive bound makes a lost reply fail the test rather than hang it.
    const timeval bound{5, 0};
    ASSERT_EQ(::setsockopt(waiting.Get(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound), 0);
    const std::uint8_t hold[5] = {0, 0, 0, 0, 'H'};
    ASSERT_EQ(::send(waiting.Get(), hold, sizeof hold, 0), 5);
    holding.get_future().wait();

    // A full house and more: each further client makes the server close an idle connection.
    std::vector<StFileDescriptor> idle;
    // Together with the waiting connection, these fill the server beyond kMaxConnections. Each
    // later client makes the server close an idle one, and the waiting connection, the least
    // recently used, must not be picked.
    for (std::size_t i = 0; i < CMessagePortServer::kMaxConnections; ++i)
    {
        idle.push_back(RawConnect(path));
        ASSERT_TRUE(idle.back());
    }
    auto other = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(other);
    EXPECT_EQ(Ask(*other, {1}), (Bytes{'o', 'k', ':', 1})) << "a new client is served";

    ASSERT_EQ(::write(releaseWrite.Get(), "x", 1), 1);
    std::uint8_t answer[16];
    // The held reply still arrives, so the waiting connection was not among those closed.
    ASSERT_EQ(::recv(waiting.Get(), answer, sizeof answer, 0), 4) << "the held reply arrives";
    EXPECT_EQ(Bytes(answer, answer + 4), (Bytes{'h', 'e', 'l', 'd'}));
}
