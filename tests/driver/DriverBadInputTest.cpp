// Bad input at the driver's socket: malformed packets, vanishing and idle clients, descriptor
// limits, other users.
#include "driver/CDriverConnection.h"
#include "driver/CDriverServer.h"
#include "link/TransitRecord.h"
#include "platform/io/StFileDescriptor.h"
#include "platform/messageport/CMessagePortServer.h"
#include "tests/driver/DriverTestSupport.h"

#include <filesystem>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The tablet key that begins every path in these tests.
const OBJECT_KEY T = K(2, 0);

std::string SocketPath(const std::string& directory)
{
    return directory + "/" + CDriverServer::kPrimaryPortName;
}

/// A set of tablet setting 186 to the value 1, as packet bytes.
std::vector<std::uint8_t> SetPacket()
{
    // keys[0] and keys[1] make the path tablet / 186; the one value byte follows the header.
    STransitHeader header;
    header.keys[0] = T;
    header.keys[1] = K(186);
    header.dataSize = 1;
    header.command = kCmdSet;
    std::vector<std::uint8_t> packet(sizeof header + 1);
    std::memcpy(packet.data(), &header, sizeof header);
    packet.back() = 1;
    return packet;
}

StFileDescriptor ConnectRaw(const std::string& path)
{
    // SOCK_SEQPACKET keeps message boundaries, so each send reaches the driver as exactly one
    // packet.
    StFileDescriptor fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // On a failed connect the descriptor is reset, so the result tests false.
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        fd.Reset();
    return fd;
}

/// The packet of a request: a message identifier of 0 and the request bytes.
std::vector<std::uint8_t> WithId(const std::vector<std::uint8_t>& request)
{
    // The vector is zero-filled, so the first four bytes, the identifier, are 0.
    std::vector<std::uint8_t> packet(4 + request.size());
    std::memcpy(packet.data() + 4, request.data(), request.size());
    return packet;
}

/// Sends one packet and reads the status of the one reply; -1 when no reply came.
std::int64_t Status(const StFileDescriptor& fd, const std::vector<std::uint8_t>& packet)
{
    // MSG_NOSIGNAL so that a closed peer gives a failed send instead of SIGPIPE ending the test.
    if (::send(fd.Get(), packet.data(), packet.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(packet.size()))
        return -1;
    std::uint8_t reply[256];
    // A closed connection (0), an error (-1) or a reply shorter than a reply header all count as
    // no reply.
    if (::recv(fd.Get(), reply, sizeof reply, 0) < static_cast<ssize_t>(kReplyHeaderSize))
        return -1;
    TransitRecordReturn header;
    std::memcpy(&header, reply, sizeof header);
    return header.status;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    // The search resumes one character after each find, so overlapping matches are counted too.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST_F(DriverProcessTest, MalformedRequestsAreAnswered513AndChangeNothing)
{
    auto connection = CDriverConnection::Open(SocketPath(mEnv.PortDirectory()));
    ASSERT_TRUE(connection);
    struct SRow
    {
        const char* name;
        std::vector<std::uint8_t> packet;
    };
    std::vector<SRow> rows;
    {
        auto packet = SetPacket();
        rows.push_back({"nothing but the message identifier", {}});
        rows.push_back({"shorter than a header",
                        std::vector<std::uint8_t>(packet.begin(), packet.begin() + 100)});
        auto mismatch = packet;
        mismatch.push_back(7); // two value bytes where the header says one
        rows.push_back({"data size does not match what follows", mismatch});
        auto missing = packet;
        missing.pop_back();
        rows.push_back({"value missing", missing});
        auto command = packet;
        // The command field starts at byte 128 of the header; 8 is written there.
        command[128] = 8;
        rows.push_back({"command 8", command});
        auto tooDeep = packet;
        for (int i = 0; i < 10; ++i)
            std::memcpy(tooDeep.data() + 12 * i, &T, sizeof T);
        rows.push_back({"ten used segments", tooDeep});
        auto parameter = packet;
        const std::uint16_t tooHigh = kMaxParameterId + 1;
        // The second key's parameter number sits 4 bytes into that key, 16 bytes from the start.
        std::memcpy(parameter.data() + 12 + 4, &tooHigh, 2);
        rows.push_back({"a parameter past the last", parameter});
        auto huge = packet;
        huge.resize(70000);
        // The size written is every byte after the first 136, so the header's data size agrees
        // with what follows and only the total length is refused.
        const std::uint32_t size = static_cast<std::uint32_t>(huge.size() - 136);
        std::memcpy(huge.data() + 120, &size, 4);
        rows.push_back({"larger than 64 KiB", huge});
    }
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<std::uint8_t> reply;
        // After each malformed packet the same connection must still be able to exchange.
        ASSERT_TRUE(connection->Exchange(row.packet, reply)) << "the connection stays usable";
        ASSERT_EQ(reply.size(), kReplyHeaderSize);
        TransitRecordReturn header;
        std::memcpy(&header, reply.data(), sizeof header);
        EXPECT_EQ(header.status, kErrMalformed);
        // Value 186 still reads 0 after every refusal.
        EXPECT_EQ(Number({T, K(186)}, 1), 0u) << "nothing changed";
    }
    std::vector<std::uint8_t> reply;
    ASSERT_TRUE(connection->Exchange(SetPacket(), reply));
    EXPECT_EQ(Number({T, K(186)}, 1), 1u) << "the well-formed request is taken";
}

TEST_F(DriverProcessTest, AClientThatLeavesMidRequestDoesNotDisturbOthers)
{
    const std::string path = SocketPath(mEnv.PortDirectory());
    // Twenty clients; every other one sends a set, and each closes when its descriptor goes out of
    // scope, before any reply is read.
    for (int i = 0; i < 20; ++i)
    {
        const StFileDescriptor fd = ConnectRaw(path);
        ASSERT_TRUE(fd);
        if (i % 2 == 0)
        {
            const auto packet = WithId(SetPacket());
            ASSERT_EQ(::send(fd.Get(), packet.data(), packet.size(), 0),
                      static_cast<ssize_t>(packet.size()));
        }
    }                                                 // each gone before the reply
    const StFileDescriptor silent = ConnectRaw(path); // one that stays and never sends
    ASSERT_TRUE(silent);
    // The driver still answers: the sets sent did land, and an unrelated value reads back as
    // before.
    EXPECT_EQ(Number({T, K(186)}, 1), 1u);
    EXPECT_EQ(Number({T, K(124)}, 2), 85u);
}

TEST_F(DriverProcessTest, AnEmptyPacketIsAnswered513AndTheConnectionStaysOpen)
{
    const StFileDescriptor fd = ConnectRaw(SocketPath(mEnv.PortDirectory()));
    ASSERT_TRUE(fd);
    // An empty packet lacks even the identifier; it gets a malformed status and the same socket
    // then serves a proper request.
    EXPECT_EQ(Status(fd, {}), kErrMalformed);
    EXPECT_EQ(Status(fd, WithId(SetPacket())), kNoErr) << "the same connection serves on";
    EXPECT_EQ(Number({T, K(186)}, 1), 1u);
}

TEST_F(DriverProcessTest, IdleClientsNeverLockOutANewOne)
{
    const std::string path = SocketPath(mEnv.PortDirectory());
    std::vector<StFileDescriptor> idle;
    // More idle connections than the message port server's limit; the extra ones must still
    // connect.
    for (std::size_t i = 0; i < CMessagePortServer::kMaxConnections + 44; ++i)
    {
        idle.push_back(ConnectRaw(path));
        ASSERT_TRUE(idle.back()) << i;
    }
    std::string out, err;
    // A new client still gets an answer while all those idle ones stay open.
    EXPECT_EQ(RunTabletctl({"--port-dir", mEnv.PortDirectory(), "get", "tablet:0/124"}, out, &err),
              0)
        << err;
    EXPECT_EQ(out, "85\n");
    mDriver.Stop();
    // Reaching the limit is logged a single time, however many clients go past it.
    EXPECT_EQ(Count(mDriver.Log(), "connection limit reached"), 1u) << mDriver.Log();
}

TEST_F(DriverProcessTest, ShortOfDescriptorsTheDriverServesNewClientsSavesAndLogsOnce)
{
    // The driver's descriptor limit falls to just above what it holds, so that a few clients
    // would use up the rest.
    const pid_t driver = mDriver.Pid();
    // The entries in /proc/<pid>/fd are the descriptors the driver holds right now.
    const auto held = std::distance(
        std::filesystem::directory_iterator("/proc/" + std::to_string(driver) + "/fd"),
        std::filesystem::directory_iterator());
    rlimit low{};
    ASSERT_EQ(::prlimit(driver, RLIMIT_NOFILE, nullptr, &low), 0);
    // Only the soft limit is lowered, to the descriptors held plus the server's spare ones plus 4,
    // so that a handful of new clients use it up.
    low.rlim_cur = static_cast<rlim_t>(held + CMessagePortServer::kSpareDescriptors + 4);
    ASSERT_EQ(::prlimit(driver, RLIMIT_NOFILE, &low, nullptr), 0);

    const std::string path = SocketPath(mEnv.PortDirectory());
    std::vector<StFileDescriptor> idle;
    // Forty idle clients, far beyond the lowered limit.
    for (int i = 0; i < 40; ++i)
    {
        idle.push_back(ConnectRaw(path));
        ASSERT_TRUE(idle.back());
    }
    const std::vector<std::vector<std::string>> commands = {
        {"get", "tablet:0/124"}, {"set", "tablet:0/186", "1"}, {"save"}, {"get", "tablet:0/186"}};
    std::string lastOut;
    for (const auto& command : commands)
    {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args = {"--port-dir", mEnv.PortDirectory()};
        args.insert(args.end(), command.begin(), command.end());
        std::string err;
        EXPECT_EQ(RunTabletctl(args, lastOut, &err), 0) << err;
    }
    EXPECT_EQ(lastOut, "1\n");
    // Still at the low limit: the save at exit has descriptors left too.
    mDriver.Stop();
    // The shortage is logged a single time and the driver still saves on stopping.
    EXPECT_EQ(Count(mDriver.Log(), "short of file descriptors"), 1u)
        << mDriver.Log().substr(0, 2000);
    EXPECT_NE(mDriver.Log().find("stopped, preferences saved"), std::string::npos) << mDriver.Log();
    RestartDriver();
    // After a restart the set value comes back from the saved preferences.
    EXPECT_EQ(Number({T, K(186)}, 1), 1u) << "the change was saved";
}

TEST_F(DriverProcessTest, AConnectionFromAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    const std::string path = SocketPath(mEnv.PortDirectory());
    // Only the forked child changes its user, so the test process stays root.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Another effective user; file access stays root's so the socket can be reached.
        if (::setegid(65534) != 0 || ::seteuid(65534) != 0)
            ::_exit(10);
        ::setfsuid(0);
        ::setfsgid(0);
        const StFileDescriptor fd = ConnectRaw(path);
        if (!fd)
            ::_exit(11);
        ::_exit(Status(fd, WithId(SetPacket())) >= 0 ? 12 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the connection got no answer";
    EXPECT_EQ(Number({T, K(186)}, 1), 0u) << "and changed nothing";
    mDriver.Stop();
    EXPECT_NE(mDriver.Log().find("refused a connection from user 65534"), std::string::npos)
        << mDriver.Log();
}

/// A driver run by another user, and folders for the test's user and the other one.
class DriverOfAnotherUserTest : public ::testing::Test
{
protected:
    static constexpr uid_t kOther = 65534;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to run the driver as another user";
        // 0711 lets the other user pass through the top folder without listing it.
        ASSERT_EQ(::chmod(mTop.Path().c_str(), 0711), 0);
        // Their port folder and the preferences folder belong to the other user, mode 0700.
        for (const std::string& dir : {Theirs(), mTop.File("prefs")})
        {
            ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
            ASSERT_EQ(::chown(dir.c_str(), kOther, kOther), 0);
        }
        // The test's own folder, owned by root with mode 0700.
        ASSERT_EQ(::mkdir(Mine().c_str(), 0700), 0);
        // The driver then starts as the other user, serving in their folder and saving in the
        // prefs folder.
        mDriver.RunAs(kOther, kOther);
        ASSERT_TRUE(mDriver.Start(Theirs(), mTop.File("prefs/preferences.json"))) << mDriver.Log();
    }

    std::string Theirs() const { return mTop.File("theirs"); }
    std::string Mine() const { return mTop.File("mine"); }

    CTempFolder mTop;
    CTabletDriverProcess mDriver;
};

TEST_F(DriverOfAnotherUserTest, TabletctlRefusesTheirPortDirectory)
{
    std::string out, err;
    // Exit code 3, with nothing on stdout, when the port folder belongs to another user.
    EXPECT_EQ(RunTabletctl({"--port-dir", Theirs(), "get", "219"}, out, &err), 3);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("belongs to another user (65534)"), std::string::npos) << err;
}

TEST_F(DriverOfAnotherUserTest, TabletctlRefusesTheirServerInItsOwnDirectory)
{
    // The other user's socket, moved into this user's private folder: only the server's user
    // tells it apart.
    const std::string name = CDriverServer::kPrimaryPortName;
    // A socket file can be renamed and still reaches the server listening on it, so only the
    // server's user marks it as not the test's own.
    ASSERT_EQ(::rename((Theirs() + "/" + name).c_str(), (Mine() + "/" + name).c_str()), 0);
    std::string out, err;
    EXPECT_EQ(RunTabletctl({"--port-dir", Mine(), "get", "219"}, out, &err), 3);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("runs as another user (65534)"), std::string::npos) << err;
}
} // namespace
