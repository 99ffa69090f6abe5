// What survives a restart of the driver, and what happens to a broken preferences file.
#include "driver/CDriverConnection.h"
#include "driver/CDriverServer.h"
#include "tests/driver/DriverTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
const OBJECT_KEY T = K(2, 0);

// Reads the whole file in binary so byte-for-byte comparisons hold; if the file cannot be opened,
// nothing is inserted and an empty string comes back.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(DriverProcessTest, SettingsApplicationsAndPopupEntriesSurviveARestart)
{
    // Kept in a variable because the same path is read back after the restart.
    const KeyPath function = {T, K(4, 0), K(11, 2), K(41)};
    ASSERT_EQ(Set(function, std::uint32_t{23}), kNoErr);
    ASSERT_EQ(SetText({T, K(4, 0), K(11, 2), K(240)}, "/usr/bin/gimp"), kNoErr);

    std::uint16_t app = 0;
    CDataKey create = MakeKey({K(18), K(142)});
    // The create command writes the new element's index into app as a 2-byte value, and every
    // later path reaches the new application through K(9, app).
    ASSERT_EQ(create.Execute(kCmdCreate, 2, &app), kNoErr);
    ASSERT_EQ(Set({K(18), K(9, app), K(116)}, std::uint32_t{4711}), kNoErr);
    ASSERT_EQ(SetText({K(18), K(9, app), K(117)}, "Paint"), kNoErr);

    const KeyPath popup = {T, K(7, 0, kAddrByKind)};
    std::uint16_t entry = 0;
    CDataKey append = MakeKey({T, K(7, 0, kAddrByKind), K(159)});
    // As with the application, the created entry's index lands in entry and addresses the entry in
    // the writes and in the reads after the restart.
    ASSERT_EQ(append.Execute(kCmdCreate, 2, &entry), kNoErr);
    ASSERT_EQ(Set({T, K(7, 0, kAddrByKind), K(8, entry), K(41)}, std::uint32_t{5}), kNoErr);
    ASSERT_EQ(SetText({T, K(7, 0, kAddrByKind), K(8, entry), K(240)}, "/usr/bin/paint"), kNoErr);

    // A record and pop-up menu of the new application as well.
    std::vector<std::uint8_t> record(12);
    // The 12-byte record holds type in bytes 0 to 1, number in bytes 2 to 3, kPenSerial in bytes 4
    // to 7 and id in bytes 8 to 11, each copied in host byte order.
    const std::uint16_t type = 2, number = 1;
    const std::uint32_t id = 4711;
    std::memcpy(record.data(), &type, 2);
    std::memcpy(record.data() + 2, &number, 2);
    std::memcpy(record.data() + 4, &kPenSerial, 4);
    std::memcpy(record.data() + 8, &id, 4);
    ASSERT_EQ(Send(kCmdCreate, {T, K(173)}, record), kNoErr);
    // After the create, the first two bytes of record are read as the new record's index, low byte
    // first; bytes 0x03 and 0x00 would give index 3.
    const std::uint16_t recordIndex = static_cast<std::uint16_t>(record[0] | record[1] << 8);
    ASSERT_EQ(Set({T, K(4, recordIndex), K(11, 3), K(41)}, std::uint32_t{9}), kNoErr);

    // Both counts are taken before the restart so the checks below catch a restart that drops or
    // duplicates records or pop-up entries.
    const std::uint64_t records = Number({T, K(251, 4)}, 2);
    const std::uint64_t entries = Number({T, K(7, 0, kAddrByKind), K(146)}, 2);
    // From here on, every value must come from what the driver kept across the restart.
    RestartDriver();

    EXPECT_EQ(Number(function, 4), 23u);
    EXPECT_EQ(Text({T, K(4, 0), K(11, 2), K(240)}), "/usr/bin/gimp");
    EXPECT_EQ(Number({K(18), K(9, app), K(116)}, 4), 4711u);
    EXPECT_EQ(Text({K(18), K(9, app), K(117)}), "Paint");
    EXPECT_EQ(Number({T, K(7, 0, kAddrByKind), K(146)}, 2), entries);
    EXPECT_EQ(Number({T, K(7, 0, kAddrByKind), K(8, entry), K(41)}, 4), 5u);
    EXPECT_EQ(Text({T, K(7, 0, kAddrByKind), K(8, entry), K(240)}), "/usr/bin/paint");
    EXPECT_EQ(Number({T, K(251, 4)}, 2), records);
    // 0xFFFF marks not found; the record is searched for by its id because its index after the
    // restart is not assumed to match recordIndex.
    std::uint16_t found = 0xFFFF;
    // The bound is read from the driver on each pass, so the loop always covers the current count.
    for (std::uint16_t r = 0; r < Number({T, K(28, 4)}, 2); ++r)
        if (Number({T, K(4, r), K(116)}, 4) == id)
            found = r;
    ASSERT_NE(found, 0xFFFF) << "the application's record is back";
    EXPECT_EQ(Number({T, K(4, found), K(11, 3), K(41)}, 4), 9u);
    std::uint16_t layout = 0;
    // Only the result code matters here: kNoErr means the whole path resolved, and the value in
    // layout is never checked.
    EXPECT_EQ(Get({T, K(12), K(5, id, kAddrByID), K(3), K(5), K(19, kPenSerial, kAddrByID),
                   K(19, 1), K(126)},
                  layout),
              kNoErr)
        << "and its mapping set";
}

TEST_F(DriverProcessTest, ADeletedApplicationStaysDeletedAfterARestart)
{
    const std::uint64_t before = Number({K(18), K(28)}, 2);
    std::vector<std::uint8_t> none;
    ASSERT_EQ(Send(kCmdDelete, {K(18), K(142, 2)}, none), kNoErr); // Krita
    std::uint8_t ignored = 0;
    // Reading K(102) is the save request, and it must answer before the kill, which leaves the
    // driver no chance to save at exit.
    ASSERT_EQ(Get({K(102)}, ignored), kNoErr);
    mDriver.Kill(); // what the save request wrote must be enough
    StDriverTestEnvironment::DisposeSingletons();
    StartDriver();
    // Exactly one fewer application, so the deletion neither failed nor took more with it.
    EXPECT_EQ(Number({K(18), K(28)}, 2), before - 1);
    std::uint32_t id = 0;
    EXPECT_EQ(Get({T, K(7, kKritaId, kAddrByKind), K(116)}, id), kErrNotFound)
        << "its function set went with it";
}

TEST_F(DriverProcessTest, APreferencesFileCutInHalfIsReportedAndSetAside)
{
    // A non-default value, so the check after the restart can tell whether the truncated file was
    // used.
    ASSERT_EQ(Set({T, K(186)}, std::uint8_t{1}), kNoErr);
    mDriver.Stop();
    const std::string whole = ReadFile(PrefsPath());
    // With more than 100 bytes, the half left behind is a real but incomplete document.
    ASSERT_GT(whole.size(), 100u);
    // A file of 400 bytes keeps its first 200, which cuts the document mid-structure.
    std::filesystem::resize_file(PrefsPath(), whole.size() / 2);

    StDriverTestEnvironment::DisposeSingletons();
    StartDriver();
    EXPECT_NE(mDriver.Log().find("is broken"), std::string::npos) << mDriver.Log();
    EXPECT_NE(mDriver.Log().find("set aside as"), std::string::npos) << mDriver.Log();
    // Zero shows the value written before the stop was not recovered from the truncated file.
    EXPECT_EQ(Number({T, K(186)}, 1), 0u) << "the driver starts from the profile's settings";

    std::vector<std::string> setAside;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path()))
        if (entry.path().filename().string().find(".broken-") != std::string::npos)
            setAside.push_back(entry.path().string());
    ASSERT_EQ(setAside.size(), 1u);
    // The set-aside file holds exactly the truncated bytes, not a rewritten or shortened copy.
    EXPECT_EQ(ReadFile(setAside[0]), whole.substr(0, whole.size() / 2)) << "nothing is lost";
    // The broken file was moved away rather than copied, so its path stays empty.
    EXPECT_FALSE(std::filesystem::exists(PrefsPath())) << "until the next save";
}

TEST_F(DriverProcessTest, APreferencesFileThatCannotBeReadIsNeverOverwritten)
{
    mDriver.Stop();
    std::filesystem::remove(PrefsPath());
    // A directory at the preferences path can be neither read as the file nor replaced by a save.
    std::filesystem::create_directory(PrefsPath()); // a folder where the file should be
    StDriverTestEnvironment::DisposeSingletons();
    StartDriver();
    std::uint8_t ignored = 0;
    EXPECT_NE(Get({K(102)}, ignored), kNoErr) << "the save request reports the failure";
    // The failed save left the directory in place.
    EXPECT_TRUE(std::filesystem::is_directory(PrefsPath()));
}
} // namespace

namespace
{
TEST_F(DriverProcessTest, SavesFromManyClientsAtOnceAreAllAnsweredAndKeepEveryChange)
{
    // Each client changes a value of its own and asks for a save; a save that answers 0 holds
    // that client's change, even with other saves under way. The kill leaves only the saves.
    constexpr int kClients = 6;
    std::vector<std::thread> clients;
    // Three slots per client, filled with kErrGeneric, so a client that cannot connect or whose
    // set fails leaves failures rather than passes.
    std::vector<OSErr16> results(kClients * 3, kErrGeneric);
    const std::string socket = mEnv.PortDirectory() + "/" + CDriverServer::kPrimaryPortName;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back(
            [&, c]
            {
                auto connection = CDriverConnection::Open(socket);
                if (!connection)
                    return;
                for (int round = 0; round < 3; ++round)
                {
                    OBJECT_KEY keys[kKeySlots];
                    ResetObjectKey(keys, kKeySlots);
                    keys[0] = K(18);
                    // Clients 0 to 2 write key 118 and clients 3 to 5 write key 117 on application
                    // c % 3, so each pair is written by one client only; client 4 writes key 117
                    // of application 1.
                    keys[1] = K(9, static_cast<std::uint32_t>(c % 3));
                    keys[2] = K(c < 3 ? 118 : 117);
                    // The text is a zero-filled 256-byte buffer, so the name copied in is always
                    // followed by zeros.
                    std::vector<std::uint8_t> text(256, 0);
                    const std::string name =
                        "client " + std::to_string(c) + " round " + std::to_string(round);
                    std::memcpy(text.data(), name.data(), name.size());
                    if (connection->Request(kCmdSet, keys, text) != kNoErr)
                        return;
                    ResetObjectKey(keys, kKeySlots);
                    keys[0] = K(102);
                    std::vector<std::uint8_t> save(1);
                    // The slot is c * 3 + round, so client 5's last round lands in slot 17.
                    results[static_cast<std::size_t>(c * 3 + round)] =
                        connection->Request(kCmdGet, keys, save);
                }
            });
    for (std::thread& client : clients)
        client.join();
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], kNoErr) << "save " << i;
    // A kill skips the save at exit, so only what the save requests wrote can survive.
    mDriver.Kill();
    StDriverTestEnvironment::DisposeSingletons();
    StartDriver();
    // Round 2 is each client's last write, so it is the value every save after it must hold.
    for (int c = 0; c < kClients; ++c)
        EXPECT_EQ(Text({K(18), K(9, static_cast<std::uint32_t>(c % 3)), K(c < 3 ? 118 : 117)}),
                  "client " + std::to_string(c) + " round 2");
}
} // namespace
