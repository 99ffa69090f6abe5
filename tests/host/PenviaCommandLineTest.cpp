// penvia's command line as a user types it: Qt's own options beside penvia's, and the bundle
// found in a tree installed anywhere.
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

/// penvia run with no driver to find, no display and a home of the test's own, so that it
/// touches nothing of the user's.
class PenviaCommandLineTest : public ::testing::Test
{
protected:
    int Penvia(const std::string& program, const std::vector<std::string>& args, std::string& err)
    {
        std::string out;
        return RunProgram(program, args, out, &err);
    }

    CTempFolder mFolder;
    StEnvironmentVariable mHome{"HOME", mFolder.Path()};
    StEnvironmentVariable mConfig{"XDG_CONFIG_HOME", mFolder.File("config")};
    StEnvironmentVariable mPorts{"MESSAGE_PORT_DIR", mFolder.Path()};
    StEnvironmentVariable mDisplay{"DISPLAY", std::nullopt};
    StEnvironmentVariable mWayland{"WAYLAND_DISPLAY", std::nullopt};
    StEnvironmentVariable mPlatform{"QT_QPA_PLATFORM", std::nullopt};
    StEnvironmentVariable mBundles{"PENVIA_BUNDLE_PATH", std::nullopt};
};

TEST_F(PenviaCommandLineTest, QtsOwnOptionsGoToQtAndUnknownOnesAreRefused)
{
    struct SCase
    {
        std::vector<std::string> args;
        int status;
        const char* said; ///< in the error output
    };
    const std::string picture = mFolder.File("pane.png");
    const SCase cases[] = {
        {{"-style", "Fusion", "-reverse", "--screenshot", picture}, 0, ""},
        {{"-platform", "offscreen", "--screenshot", picture}, 0, ""},
        {{"-platform", "offscreen", "--bogus"}, 1, "unknown option --bogus"},
        {{"--tab", "1151"}, 1, "there is no display"},
    };
    for (const SCase& test : cases)
    {
        fs::remove(picture);
        std::string err;
        EXPECT_EQ(Penvia(PENVIA_PATH, test.args, err), test.status) << test.args[0] << ": " << err;
        EXPECT_NE(err.find(test.said), std::string::npos) << err;
        EXPECT_EQ(fs::exists(picture), test.status == 0) << test.args[0];
    }
}

TEST_F(PenviaCommandLineTest, AnInstalledTreeFindsItsBundleWhereverItWasPut)
{
    // As cmake --install lays it out, under a prefix chosen after the build.
    const fs::path prefix = mFolder.File("somewhere else");
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "lib/penvia");
    fs::copy_file(PENVIA_PATH, prefix / "bin/penvia");
    fs::copy(PENVIA_BUNDLE_DIR, prefix / "lib/penvia/Penvia.prefPane", fs::copy_options::recursive);
    std::string err;
    EXPECT_EQ(Penvia((prefix / "bin/penvia").string(), {"--screenshot", mFolder.File("pane.png")}, err), 0)
        << err;

    fs::remove_all(prefix / "lib");
    EXPECT_EQ(Penvia((prefix / "bin/penvia").string(), {"--screenshot", mFolder.File("pane.png")}, err), 1);
    EXPECT_NE(err.find("Penvia.prefPane was not found"), std::string::npos) << err;
}
} // namespace
