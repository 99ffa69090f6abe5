// Bad input at the driver's socket: malformed packets, vanishing clients, other users.
#include "driver/CDriverConnection.h"
#include "driver/CDriverServer.h"
#include "link/TransitRecord.h"
#include "tests/driver/DriverTestSupport.h"

#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const OBJECT_KEY T = K(2, 0);

std::string SocketPath(const std::string& directory)
{
    return directory + "/" + CDriverServer::kPrimaryPortName;
}

/// A set of tablet setting 186 to the value 1, as packet bytes.
std::vector<std::uint8_t> SetPacket()
{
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

int ConnectRaw(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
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
        command[128] = 8;
        rows.push_back({"command 8", command});
        auto tooDeep = packet;
        for (int i = 0; i < 10; ++i)
            std::memcpy(tooDeep.data() + 12 * i, &T, sizeof T);
        rows.push_back({"ten used segments", tooDeep});
        auto parameter = packet;
        const std::uint16_t tooHigh = 284;
        std::memcpy(parameter.data() + 12 + 4, &tooHigh, 2);
        rows.push_back({"parameter 284", parameter});
        auto huge = packet;
        huge.resize(70000);
        const std::uint32_t size = static_cast<std::uint32_t>(huge.size() - 136);
        std::memcpy(huge.data() + 120, &size, 4);
        rows.push_back({"larger than 64 KiB", huge});
    }
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<std::uint8_t> reply;
        ASSERT_TRUE(connection->Exchange(row.packet, reply)) << "the connection stays usable";
        ASSERT_EQ(reply.size(), kReplyHeaderSize);
        TransitRecordReturn header;
        std::memcpy(&header, reply.data(), sizeof header);
        EXPECT_EQ(header.status, kErrMalformed);
        EXPECT_EQ(Number({T, K(186)}, 1), 0u) << "nothing changed";
    }
    std::vector<std::uint8_t> reply;
    ASSERT_TRUE(connection->Exchange(SetPacket(), reply));
    EXPECT_EQ(Number({T, K(186)}, 1), 1u) << "the well-formed request is taken";
}

TEST_F(DriverProcessTest, AClientThatLeavesMidRequestDoesNotDisturbOthers)
{
    const std::string path = SocketPath(mEnv.PortDirectory());
    for (int i = 0; i < 20; ++i)
    {
        const int fd = ConnectRaw(path);
        ASSERT_GE(fd, 0);
        if (i % 2 == 0)
        {
            const auto packet = SetPacket();
            std::vector<std::uint8_t> withId(4 + packet.size());
            std::memcpy(withId.data() + 4, packet.data(), packet.size());
            ASSERT_EQ(::send(fd, withId.data(), withId.size(), 0),
                      static_cast<ssize_t>(withId.size()));
        }
        ::close(fd); // gone before the reply
    }
    const int silent = ConnectRaw(path); // one that stays and never sends
    ASSERT_GE(silent, 0);
    EXPECT_EQ(Number({T, K(186)}, 1), 1u);
    EXPECT_EQ(Number({T, K(124)}, 2), 85u);
    ::close(silent);
}

TEST_F(DriverProcessTest, AConnectionFromAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    const std::string path = SocketPath(mEnv.PortDirectory());
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Another effective user; file access stays root's so the socket can be reached.
        if (::setegid(65534) != 0 || ::seteuid(65534) != 0)
            ::_exit(10);
        ::setfsuid(0);
        ::setfsgid(0);
        const int fd = ConnectRaw(path);
        if (fd < 0)
            ::_exit(11);
        const auto packet = SetPacket();
        std::vector<std::uint8_t> withId(4 + packet.size());
        std::memcpy(withId.data() + 4, packet.data(), packet.size());
        ::send(fd, withId.data(), withId.size(), MSG_NOSIGNAL);
        char reply[64];
        const ssize_t got = ::recv(fd, reply, sizeof reply, 0);
        ::_exit(got > 0 ? 12 : 0);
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
} // namespace
