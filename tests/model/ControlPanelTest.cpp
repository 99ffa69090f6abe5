// Start-up and teardown of the core over the real driver: every result the pane acts on, the
// "pane is running" flag the driver sees, and nothing of the core left behind afterwards.
#include "model/CDriverObject.h"
#include "model/CKolvoControlPanel.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "tests/support/StEnvironmentVariable.h"
#include "views/CEventTranslator.h"
#include "views/CUpperView.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{
// E.g. "no-tablet" → PENVIA_SOURCE_DIR + "/driver/profiles/no-tablet.json".
std::string ShippedProfile(const std::string& name)
{
    return std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/" + name + ".json";
}

class ControlPanelTest : public ::testing::Test
{
protected:
    // Emplacing into the optional destroys any driver still held before the new one starts;
    // arguments go straight to the driver's command line.
    void StartDriver(std::vector<std::string> arguments)
    {
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(), arguments);
        ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
    }
    /// Whether the driver was told that the pane runs (its parameter 193).
    std::string PaneRunning()
    {
        std::string out;
        // The tabletctl output is returned as the raw string and compared against "1" and "0" by
        // the tests.
        EXPECT_EQ(mDriver->Control(TABLETCTL_PATH, {"get", "193"}, out), 0) << out;
        return out;
    }
    /// A pane bundle of that version, found before the build tree's.
    void UsePaneVersion(const std::string& version)
    {
        // Writes a minimal Info.plist carrying only the identifier and the given CFBundleVersion,
        // in a bundle inside the temporary folder.
        const std::filesystem::path contents =
            std::filesystem::path(mBundles.Path()) / "Penvia.prefPane" / "Contents";
        std::filesystem::create_directories(contents / "Resources");
        std::ofstream(contents / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << "  <key>CFBundleIdentifier</key>\n  <string>com.kolvo.Penvia</string>\n"
            << "  <key>CFBundleVersion</key>\n  <string>" << version << "</string>\n"
            << "</dict>\n</plist>\n";
        // Replaces the default StEnvironmentVariable with one pointing at the temporary folder, so
        // this bundle is found instead of the build tree's.
        mBundlePath.emplace("PENVIA_BUNDLE_PATH", mBundles.Path());
    }
    /// Nothing of the core is left: no root, no upper view, no translator.
    static void ExpectTornDown()
    {
        EXPECT_EQ(GetDriverObject(), nullptr);
        EXPECT_EQ(CUpperView::ExistingInstance(), nullptr);
        EXPECT_EQ(CEventTranslator::ExistingInstance(), nullptr);
    }

    // Members are destroyed in reverse order, so the driver process goes first and the environment
    // whose port directory it uses goes last.
    StDriverTestEnvironment mEnvironment;
    CTempFolder mBundles;
    // By default the bundle path points at the build tree; UsePaneVersion swaps it.
    std::optional<StEnvironmentVariable> mBundlePath{std::in_place, "PENVIA_BUNDLE_PATH",
                                                     PENVIA_BINARY_DIR};
    std::optional<CDriverProcess> mDriver;
};

TEST_F(ControlPanelTest, DefaultDriverStartsTheWholeTreeAndTeardownTellsTheDriver)
{
    StartDriver({});
    // Held in a unique_ptr so it can be destroyed at a chosen point and the driver checked
    // afterwards.
    auto panel = std::make_unique<CKolvoControlPanel>();
    ASSERT_EQ(panel->Init(), kNoErr);
    EXPECT_EQ(PaneRunning(), "1");
    ASSERT_NE(panel->UpperView(), nullptr);
    // A successful start links the upper view to the driver root.
    EXPECT_EQ(panel->UpperView()->LinkedGrouping(), GetDriverObject());
    EXPECT_EQ(CEventTranslator::Instance()->TopView(), panel->UpperView());
    EXPECT_NE(panel->UpperView()->CurrentPage(), nullptr);
    // Destruction is the teardown under test: the driver must read "0" afterwards and every global
    // must be gone.
    panel.reset();
    EXPECT_EQ(PaneRunning(), "0");
    ExpectTornDown();
}

TEST_F(ControlPanelTest, VersionCheckOverTheRealDriver)
{
    struct SRow
    {
        const char* driver;
        const char* pane;
        OSErr16 result;
    } rows[] = {
        {"6.0.3", "5.9.0", kErrVersionMismatch},
        {"5.2.0", "5.1.7", kNoErr},
        {"5.1.6", "5.1.7", kErrVersionMismatch},
        {"5.1.7", "5.1.7", kNoErr},
        {"4.9.9", "5.0.0", kErrVersionMismatch},
        {"7.0.0", "6.0.0", kErrVersionMismatch},
        {"6.3.0", "4.0.0", kErrVersionMismatch},
        {"6.3.0", "6.0.0d1", kNoErr},
        {"5.1.8", "6.1.7b9", kNoErr},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(std::string("driver ") + row.driver + ", pane " + row.pane);
        // Each row gets its own driver process, stopped again at the end of the row.
        StartDriver({"--driver-version", row.driver});
        UsePaneVersion(row.pane);
        {
            // Inner block so the panel is destroyed before the checks that follow it.
            CKolvoControlPanel panel;
            EXPECT_EQ(panel.Init(), row.result);
            EXPECT_EQ(PaneRunning(), "1") << "told before the versions are compared";
            // The view tree is made either way, for the about box and the diagnostics; only
            // versions that fit link it.
            ASSERT_NE(panel.UpperView(), nullptr);
            // A view tree exists on every row, but it is linked only when the versions fit.
            EXPECT_EQ(panel.UpperView()->LinkedGrouping() != nullptr, row.result == kNoErr);
        }
        EXPECT_EQ(PaneRunning(), "0") << "a failed start-up is torn down like a good one";
        ExpectTornDown();
        mDriver.reset();
    }
}

TEST_F(ControlPanelTest, DriverWithoutACompatibleTabletGivesNoTabletAndLeavesTheViewsUnlinked)
{
    // Both profiles must give the same outcome: no tablet at all, and a tablet of a model the pane
    // does not support.
    for (const char* profile : {"no-tablet", "incompatible-tablet"})
    {
        SCOPED_TRACE(profile);
        StartDriver({"--profile", ShippedProfile(profile)});
        {
            CKolvoControlPanel panel;
            EXPECT_EQ(panel.Init(), kErrNoTablet);
            ASSERT_NE(panel.UpperView(), nullptr);
            EXPECT_EQ(panel.UpperView()->LinkedGrouping(), nullptr);
            EXPECT_EQ(panel.UpperView()->CurrentPage(), nullptr);
            // Unlike a version mismatch, the root stays alive while the connection does, even
            // though no views are linked.
            EXPECT_NE(GetDriverObject(), nullptr) << "the root stays with its connection";
            EXPECT_EQ(PaneRunning(), "1");
        }
        EXPECT_EQ(PaneRunning(), "0");
        ExpectTornDown();
        mDriver.reset();
    }
}

TEST_F(ControlPanelTest, AStartThatShowsAMessageTellsTheTabletsAndTheDriversVersion)
{
    struct SRow
    {
        const char* name;
        std::vector<std::string> arguments;
        OSErr16 result;
        const char* version; ///< major.minor.bug-fix
        std::vector<CKolvoControlPanel::STablet> tablets;
    } rows[] = {
        {"unsupported model",
         {"--profile", ShippedProfile("incompatible-tablet")},
         kErrNoTablet,
         "6.3.0",
         {{"Penvia Legacy 70", 70, false}}},
        {"no tablet", {"--profile", ShippedProfile("no-tablet")}, kErrNoTablet, "6.3.0", {}},
        {"versions", {"--driver-version", "4.0.0"}, kErrVersionMismatch, "4.0.0", {}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        StartDriver(row.arguments);
        {
            CKolvoControlPanel panel;
            ASSERT_EQ(panel.Init(), row.result);
            FileVersion version;
            // The version can be had after a failed start as long as a driver answered.
            ASSERT_TRUE(panel.DriverVersion(version));
            EXPECT_EQ(std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                          std::to_string(version.bugFix),
                      row.version);
            const std::vector<CKolvoControlPanel::STablet> tablets = panel.Tablets();
            ASSERT_EQ(tablets.size(), row.tablets.size());
            for (std::size_t i = 0; i < tablets.size(); ++i)
            {
                EXPECT_EQ(tablets[i].name, row.tablets[i].name);
                EXPECT_EQ(tablets[i].model, row.tablets[i].model);
                EXPECT_EQ(tablets[i].supported, row.tablets[i].supported);
            }
        }
        mDriver.reset();
    }
}

// Checks that after a start that only showed a message, the panel reports a change only once the
// driver's answers actually change.
TEST_F(ControlPanelTest, AStartThatShowsAMessageNoticesOnlyADriverThatAnswersOtherwise)
{
    struct SRow
    {
        const char* name;
        std::vector<std::string> arguments;
        // A row with no change stops the driver; otherwise tabletctl sets a value.
        std::vector<std::string> change; ///< tabletctl arguments; none: the driver stops
    } rows[] = {
        {"a tablet unplugged",
         {"--profile", ShippedProfile("incompatible-tablet")},
         {"set", "tablet:0/172", "0"}},
        {"no tablet, the driver stops", {"--profile", ShippedProfile("no-tablet")}, {}},
        {"versions, the driver stops", {"--driver-version", "4.0.0"}, {}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        StartDriver(row.arguments);
        CKolvoControlPanel panel;
        // Only failing starts are covered by the rows; the successful start is checked after the
        // loop.
        ASSERT_NE(panel.Init(), kNoErr);
        // Asked again and again, a driver that answers as before calls for no new start.
        EXPECT_FALSE(panel.DriverAnswersOtherwise());
        EXPECT_FALSE(panel.DriverAnswersOtherwise());
        // An empty change means the driver itself goes away.
        if (row.change.empty())
            mDriver.reset();
        else
        {
            std::string out;
            ASSERT_EQ(mDriver->Control(TABLETCTL_PATH, row.change, out), 0) << out;
        }
        EXPECT_TRUE(panel.DriverAnswersOtherwise());
        mDriver.reset();
    }
    // A start that shows the settings leaves the watching to the pane's own checks.
    StartDriver({});
    CKolvoControlPanel panel;
    ASSERT_EQ(panel.Init(), kNoErr);
    EXPECT_FALSE(panel.DriverAnswersOtherwise());
}

// No StartDriver here, so mDriver stays empty and there is nothing to connect to.
TEST_F(ControlPanelTest, NoDriverAtAllIsTheLinkFailureAndLeavesNothingBehind)
{
    {
        CKolvoControlPanel panel;
        EXPECT_EQ(panel.Init(), kErrNoDriverInterface);
        ASSERT_NE(panel.UpperView(), nullptr) << "made for the about box and the diagnostics";
        EXPECT_EQ(panel.UpperView()->LinkedGrouping(), nullptr);
        EXPECT_EQ(CEventTranslator::Instance()->TopView(), panel.UpperView());
        // Without a driver there are no tablets and no version to report.
        EXPECT_TRUE(panel.Tablets().empty());
        FileVersion version;
        EXPECT_FALSE(panel.DriverVersion(version));
        EXPECT_FALSE(panel.DriverAnswersOtherwise()) << "the host watches for a driver itself";
    }
    ExpectTornDown();
    // A second start-up in the same process starts from nothing again.
    StartDriver({});
    CKolvoControlPanel panel;
    EXPECT_EQ(panel.Init(), kNoErr);
}
} // namespace
