// A tool the driver has not met: no record until it first comes into proximity, then a record
// and a mapping of its own that stay across a restart.
#include "tests/driver/DriverTestSupport.h"

#include <fstream>

namespace
{
const OBJECT_KEY T = K(2, 0);
constexpr std::uint32_t kNewSerial = 555001;

/// One tablet with a pen the driver knows and an airbrush it has not met yet.
const char* const kProfile = R"json({
  "name": "tool-first-seen",
  "tablets": [{
    "tools": [
      {"type": 2, "serial": 80001234},
      {"type": 7, "serial": 555001, "known": false}
    ],
    "popupMenu": [{"kind": 0, "title": "Copy", "keystroke": "ctrl+c"}]
  }]
})json";

class DriverToolFirstSeenTest : public DriverProcessTest
{
protected:
    void SetUp() override
    {
        std::ofstream(ProfilePath()) << kProfile;
        StartDriver({"--profile", ProfilePath()});
    }
    std::string ProfilePath() const { return mFolder.File("profile.json"); }
    int Ctl(std::vector<std::string> args, std::string& out, std::string* err = nullptr)
    {
        args.insert(args.begin(), {"--port-dir", mEnv.PortDirectory()});
        return RunTabletctl(args, out, err);
    }
    KeyPath NewToolLayout() const
    {
        return {T,        K(12), K(5, 0, kAddrByID), K(2), K(5), K(19, kNewSerial, kAddrByID),
                K(19, 1), K(126)};
    }
};

TEST_F(DriverToolFirstSeenTest, ATakenToolGetsARecordAndAMappingThatStayAcrossARestart)
{
    EXPECT_EQ(Number({T, K(28, 4)}, 2), 1u);
    std::uint16_t layout = 0;
    EXPECT_EQ(Get(NewToolLayout(), layout), kErrNotFound);

    std::string out, err;
    ASSERT_EQ(Ctl({"tool", "0", "take", "1"}, out, &err), 0) << err;
    ASSERT_EQ(Number({T, K(28, 4)}, 2), 2u);
    EXPECT_EQ(Number({T, K(4, 1), K(38)}, 4), kNewSerial);
    EXPECT_EQ(Number({T, K(4, 1), K(115)}, 2), 7u);
    EXPECT_EQ(Number({T, K(4, 1), K(116)}, 4), 0u);
    EXPECT_EQ(Number({T, K(203)}, 2), 1u); // the tool in use is the current record
    EXPECT_EQ(Get(NewToolLayout(), layout), kNoErr);

    // Taking it again finds the same record.
    ASSERT_EQ(Ctl({"tool", "0", "take", "1"}, out, &err), 0) << err;
    EXPECT_EQ(Number({T, K(28, 4)}, 2), 2u);
    EXPECT_EQ(Ctl({"tool", "0", "take", "2"}, out, &err), 1); // the profile has no third tool

    RestartDriver({"--profile", ProfilePath()});
    EXPECT_EQ(Number({T, K(28, 4)}, 2), 2u);
    EXPECT_EQ(Number({T, K(4, 1), K(38)}, 4), kNewSerial);
    EXPECT_EQ(Get(NewToolLayout(), layout), kNoErr);
}

TEST_F(DriverToolFirstSeenTest, ApplicationSettingsOfAToolNotMetAreLeftOut)
{
    // The profile parses and starts with the unmet tool named nowhere in the records.
    std::string out;
    ASSERT_EQ(Ctl({"tree"}, out), 0);
    EXPECT_EQ(out.find("555001"), std::string::npos) << out;
}
} // namespace
