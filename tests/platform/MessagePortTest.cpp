// The message port over real sockets: round trips, directory rules, stale sockets, limits,
// time-outs and peers that misbehave.
#include "platform/messageport/CRemoteMessagePort.h"
#include "platform/messageport/MessagePortLimits.h"
#include "platform/messageport/UPortDirectory.h"
#include "tests/support/CPortServerThread.h"
#include "tests/support/StEnvironmentVariable.h"

#include <cstring>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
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

Bytes Ask(CRemoteMessagePort& port, const Bytes& request)
{
    std::span<const std::uint8_t> reply;
    if (port.SendRequest(0, request, reply) != CRemoteMessagePort::EStatus::kOK)
        return {};
    return Bytes(reply.begin(), reply.end());
}

int RawConnect(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

class MessagePortTest : public ::testing::Test
{
protected:
    CTempPortDirectory mDir;
};

TEST_F(MessagePortTest, RequestAndReplyCrossAsOnePacketEach)
{
    CPortServerThread server(mDir.Path(), "port", EchoHandler);
    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->SocketPath(), mDir.Path() + "/port");
    EXPECT_EQ(Ask(*port, {1, 2, 3}), (Bytes{'o', 'k', ':', 1, 2, 3}));
    Bytes large(kMaxRequestPacket - 4, 0x5A);
    Bytes answer = Ask(*port, large);
    ASSERT_EQ(answer.size(), large.size() + 3);
    EXPECT_EQ(answer.back(), 0x5A);
}

TEST_F(MessagePortTest, OpeningAPortNobodyServesFails)
{
    EXPECT_FALSE(CRemoteMessagePort::Open("nobody", 1.0, 1.0));
}

TEST_F(MessagePortTest, PortDirectoryFollowsTheEnvironment)
{
    EXPECT_EQ(UPortDirectory::Path(), mDir.Path());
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
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(dir.c_str(), row.mode), 0);
        ASSERT_EQ(::chown(dir.c_str(), row.owner == 0 ? ::geteuid() : row.owner, -1), 0);
        std::string error;
        auto server = CMessagePortServer::CreateIn(dir, "p", EchoHandler, error);
        EXPECT_EQ(bool(server), row.served) << error;
        if (!row.served)
        {
            EXPECT_FALSE(error.empty());
        }
        server.reset();
        std::filesystem::remove_all(dir);
    }
}

TEST_F(MessagePortTest, ServerCreatesAMissingDirectoryPrivately)
{
    const std::string dir = mDir.Path() + "/new";
    std::string error;
    auto server = CMessagePortServer::CreateIn(dir, "p", EchoHandler, error);
    ASSERT_TRUE(server) << error;
    struct stat info
    {
    };
    ASSERT_EQ(::stat(dir.c_str(), &info), 0);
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
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        ASSERT_TRUE(std::filesystem::exists(path));
    }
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
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::string error;
    EXPECT_FALSE(CMessagePortServer::CreateIn(mDir.Path(), "port", EchoHandler, error));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    for (const char* bad : {"", "a/b", "..", "."})
        EXPECT_FALSE(CMessagePortServer::CreateIn(mDir.Path(), bad, EchoHandler, error)) << bad;
}

TEST_F(MessagePortTest, MalformedPacketsAreAnsweredAndTheConnectionStaysUsable)
{
    CPortServerThread server(mDir.Path(), "port", EchoHandler);
    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    const Bytes oversized(kMaxRequestPacket - 4 + 1, 1); // one byte over the limit with the id
    EXPECT_EQ(Ask(*port, oversized), Bytes{'X'});
    EXPECT_EQ(Ask(*port, {9}), (Bytes{'o', 'k', ':', 9}));

    // Packets too short to carry the message identifier.
    const int fd = RawConnect(port->SocketPath());
    ASSERT_GE(fd, 0);
    for (std::size_t length : {1u, 3u})
    {
        const std::uint8_t bytes[3] = {1, 2, 3};
        ASSERT_EQ(::send(fd, bytes, length, 0), static_cast<ssize_t>(length));
        std::uint8_t answer[16];
        EXPECT_EQ(::recv(fd, answer, sizeof answer, 0), 1) << length;
        EXPECT_EQ(answer[0], 'X');
    }
    // An empty packet cannot be told from a hang-up: the server ends that connection.
    ASSERT_EQ(::send(fd, nullptr, 0, 0), 0);
    std::uint8_t answer[16];
    EXPECT_EQ(::recv(fd, answer, sizeof answer, 0), 0);
    ::close(fd);
    EXPECT_EQ(Ask(*port, {4}), (Bytes{'o', 'k', ':', 4}));
}

TEST_F(MessagePortTest, SilentAndVanishingPeersDoNotHoldUpOthers)
{
    CPortServerThread server(mDir.Path(), "port", EchoHandler);
    const std::string path = mDir.Path() + "/port";
    const int silent = RawConnect(path);
    ASSERT_GE(silent, 0);
    // A peer that sends a request and goes away before reading the answer.
    const int vanishing = RawConnect(path);
    ASSERT_GE(vanishing, 0);
    const std::uint8_t request[8] = {};
    ASSERT_EQ(::send(vanishing, request, sizeof request, 0), 8);
    ::close(vanishing);
    // A peer that never reads its replies until its queue is full.
    const int deaf = RawConnect(path);
    ASSERT_GE(deaf, 0);
    for (int i = 0; i < 4000; ++i)
        if (::send(deaf, request, sizeof request, MSG_DONTWAIT) < 0)
            break;

    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    for (std::uint8_t i = 0; i < 50; ++i)
        ASSERT_EQ(Ask(*port, {i}), (Bytes{'o', 'k', ':', i}));
    ::close(silent);
    ::close(deaf);
}

TEST_F(MessagePortTest, LateReplyIsNeverTakenForTheNextAnswer)
{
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
    auto port = CRemoteMessagePort::Open("port", 1.0, 0.05);
    ASSERT_TRUE(port);
    std::span<const std::uint8_t> reply;
    EXPECT_EQ(port->SendRequest(0, Bytes{'A'}, reply), CRemoteMessagePort::EStatus::kReceiveFailed);
    EXPECT_FALSE(port->IsConnected()) << "a timed-out connection is dropped";
    release.set_value();
    EXPECT_EQ(Ask(*port, {'B'}), (Bytes{'o', 'k', ':', 'B'}));
}

TEST_F(MessagePortTest, ClientReachesARestartedServerWithoutReopening)
{
    auto first = std::make_unique<CPortServerThread>(mDir.Path(), "port", EchoHandler);
    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    EXPECT_EQ(Ask(*port, {1}), (Bytes{'o', 'k', ':', 1}));
    first.reset();
    std::span<const std::uint8_t> reply;
    EXPECT_NE(port->SendRequest(0, Bytes{2}, reply), CRemoteMessagePort::EStatus::kOK);
    CPortServerThread second(mDir.Path(), "port", EchoHandler);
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
    CPortServerThread server(mDir.Path(), "port", EchoHandler,
                             [&](const std::string& line)
                             {
                                 std::lock_guard lock(logLock);
                                 log.push_back(line);
                             });
    const std::string path = mDir.Path() + "/port";
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        const int fd = RawConnect(path);
        if (fd < 0)
            ::_exit(11);
        const std::uint8_t request[8] = {};
        ::send(fd, request, sizeof request, MSG_NOSIGNAL);
        std::uint8_t answer[16];
        const ssize_t got = ::recv(fd, answer, sizeof answer, 0);
        ::_exit(got > 0 ? 12 : 0); // 0: the server closed without answering
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    auto port = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(port);
    EXPECT_EQ(Ask(*port, {5}), (Bytes{'o', 'k', ':', 5})) << "the owner is still served";
    std::lock_guard lock(logLock);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("user 65534"), std::string::npos) << log[0];
}
} // namespace

TEST(MessagePortHeldReply, OthersAreServedWhileAReplyIsHeldAndItsConnectionKeepsItsOrder)
{
    CTempPortDirectory dir;
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    std::promise<void> holding;
    std::vector<CMessagePortServer::Ticket> tickets;
    CMessagePortServer* server = nullptr;
    CPortServerThread thread(
        dir.Path(), "port",
        [&](const SPortRequest& request, Bytes& reply)
        {
            if (request.bytes.empty() || request.bytes[0] != 'H')
                return EchoHandler(request, reply);
            tickets.push_back(server->HoldReply());
            if (tickets.size() < 2)
                return;
            // Both held: the work "elsewhere" reports back through the pipe.
            server->Watch(release[0],
                          [&]
                          {
                              char byte = 0;
                              ASSERT_EQ(::read(release[0], &byte, 1), 1);
                              server->Unwatch(release[0]);
                              for (CMessagePortServer::Ticket ticket : tickets)
                                  server->SendHeldReply(ticket, Bytes{'h', 'e', 'l', 'd'});
                          });
            holding.set_value();
        });
    server = &thread.Server();
    const std::string path = dir.Path() + "/port";

    // One peer goes away while its reply is held, the other waits and asks again at once.
    const int gone = RawConnect(path);
    const int waiting = RawConnect(path);
    ASSERT_GE(gone, 0);
    ASSERT_GE(waiting, 0);
    const std::uint8_t hold[5] = {0, 0, 0, 0, 'H'};
    ASSERT_EQ(::send(gone, hold, sizeof hold, 0), 5);
    ::close(gone);
    ASSERT_EQ(::send(waiting, hold, sizeof hold, 0), 5);
    holding.get_future().wait();
    const std::uint8_t next[5] = {0, 0, 0, 0, 'Z'};
    ASSERT_EQ(::send(waiting, next, sizeof next, 0), 5);

    auto other = CRemoteMessagePort::Open("port", 1.0, 1.0);
    ASSERT_TRUE(other);
    for (std::uint8_t i = 0; i < 5; ++i)
        EXPECT_EQ(Ask(*other, {i}), (Bytes{'o', 'k', ':', i})) << "served while the reply is held";

    ASSERT_EQ(::write(release[1], "x", 1), 1);
    std::uint8_t answer[16];
    ASSERT_EQ(::recv(waiting, answer, sizeof answer, 0), 4);
    EXPECT_EQ(Bytes(answer, answer + 4), (Bytes{'h', 'e', 'l', 'd'})) << "the held reply first";
    ASSERT_EQ(::recv(waiting, answer, sizeof answer, 0), 4);
    EXPECT_EQ(Bytes(answer, answer + 4), (Bytes{'o', 'k', ':', 'Z'}));
    ::close(waiting);
    ::close(release[0]);
    ::close(release[1]);
}
