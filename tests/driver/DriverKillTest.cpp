// SIGKILL at random moments while a client writes settings and asks for saves: the
// preferences file is always the previous one or the new one, never a broken one.
#include "driver/CDriverServer.h"
#include "link/TransitRecord.h"
#include "tests/driver/DriverTestSupport.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Kills the driver with a change and a save still in flight and checks that the preferences file
// it leaves behind is valid. Over twelve rounds, a random number of set-and-save steps complete,
// and then a set and a save are sent over a raw socket without waiting before the kill. After each
// kill the file must parse as JSON and hold a value that was written, or none, counted as 0. The
// driver is then restarted and must read that same value and log nothing containing "broken".
// Packet builds each raw message: four zero bytes, the STransitHeader with keys, data size and
// command, then the value bytes.
std::vector<std::uint8_t> Packet(std::uint32_t command, std::initializer_list<OBJECT_KEY> keys,
                                 std::vector<std::uint8_t> value)
{
    STransitHeader header;
    std::size_t i = 0;
    for (const OBJECT_KEY& key : keys)
        header.keys[i++] = key;
    header.dataSize = static_cast<std::uint32_t>(value.size());
    header.command = command;
    std::vector<std::uint8_t> packet(4 + sizeof header);
    std::memcpy(packet.data() + 4, &header, sizeof header);
    packet.insert(packet.end(), value.begin(), value.end());
    return packet;
}

TEST_F(DriverProcessTest, KillingTheDriverNeverLeavesABrokenPreferencesFile)
{
    std::mt19937 random(20240611);
    // Every value that may have reached the file is recorded, including ones whose save may not
    // have finished.
    std::set<std::uint64_t> written = {0}; // 0: the profile's value, before any save
    std::uint16_t next = 1;
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        // Some settings and saves that complete...
        const int steps = std::uniform_int_distribution<int>(1, 6)(random);
        for (int i = 0; i < steps; ++i, ++next)
        {
            ASSERT_EQ(Set({K(2, 0), K(123)}, next), kNoErr);
            written.insert(next);
            std::uint8_t ignored = 0;
            ASSERT_EQ(Get({K(102)}, ignored), kNoErr);
        }
        // ...then a change and a save still in flight when the driver is killed.
        const StFileDescriptor fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = mEnv.PortDirectory() + "/" + CDriverServer::kPrimaryPortName;
        // Copies at most one byte less than the field; the address was zero-initialized, so the
        // path stays terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
                  0);
        const std::uint16_t inFlight = next++;
        // Added before the kill, because the in-flight value may or may not be saved by then.
        written.insert(inFlight);
        const auto set =
            Packet(kCmdSet, {K(2, 0), K(123)},
                   {static_cast<std::uint8_t>(inFlight), static_cast<std::uint8_t>(inFlight >> 8)});
        const auto save = Packet(kCmdGet, {K(102)}, {0});
        ASSERT_GT(::send(fd.Get(), set.data(), set.size(), 0), 0);
        ASSERT_GT(::send(fd.Get(), save.data(), save.size(), 0), 0);
        // In rounds 1, 4, 7 and 10 the test waits for one reply before killing the driver.
        if (round % 3 == 1)
        {
            char reply[64];
            ::recv(fd.Get(), reply, sizeof reply, 0); // let the set land before the kill
        }
        mDriver.Kill();

        std::ifstream file(PrefsPath());
        ASSERT_TRUE(file.good());
        std::stringstream text;
        text << file.rdbuf();
        const auto document = nlohmann::json::parse(text.str(), nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << "a broken preferences file:\n" << text.str();
        const auto& values = document["tablets"][0]["node"];
        // A file without the values object or key 123 counts as 0, the value from before any save.
        const std::uint64_t saved = values.contains("values") && values["values"].contains("123")
                                        ? values["values"]["123"].get<std::uint64_t>()
                                        : 0;
        EXPECT_TRUE(written.count(saved)) << saved;

        StDriverTestEnvironment::DisposeSingletons();
        StartDriver();
        // The restarted driver must answer exactly the value found in the file.
        EXPECT_EQ(Number({K(2, 0), K(123)}, 2), saved) << "the driver starts from that file";
        EXPECT_EQ(mDriver.Log().find("broken"), std::string::npos) << mDriver.Log();
    }
}
} // namespace
