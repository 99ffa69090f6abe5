// The real driver and tabletctl against preferences files that are odd, unwritable or limited:
// nothing the driver took is lost, nothing ends the driver, and a failed save says why.
#include "tests/driver/DriverTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Truncates or creates the file through a temporary stream; a failed open or write goes
// unreported.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/// Names in a folder that the driver's saves or set-asides left, besides the given ones.
std::vector<std::string> Leftovers(const std::string& folder, const std::string& part)
{
    // Matches the part anywhere in each file name and returns bare names, so callers rebuild paths
    // with mFolder.File.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

/// Each test starts the driver itself, on the preferences path it prepares.
class PreferencesFaultTest : public DriverProcessTest
{
protected:
    // Left empty so that nothing runs before the test has prepared the preferences path.
    void SetUp() override {}

    void StartOn(const std::string& prefs)
    {
        // An ASSERT inside a helper returns only from the helper, and the calling test goes on
        // after a failed start.
        ASSERT_TRUE(mDriver.Start(mEnv.PortDirectory(), prefs)) << mDriver.Log();
    }
    void RestartOn(const std::string& prefs)
    {
        // A clean stop exits with 0, and stopping first is what lets the next StartOn begin
        // without a running driver.
        EXPECT_EQ(mDriver.Stop(), 0) << mDriver.Log();
        StDriverTestEnvironment::DisposeSingletons();
        StartOn(prefs);
    }
    // Returns the command's standard output, newline included, which is why the expected values
    // end in a newline.
    std::string Get(const std::string& path)
    {
        std::string out, err;
        EXPECT_EQ(Ctl({"get", path}, out, &err), 0) << err;
        return out;
    }
};

TEST_F(PreferencesFaultTest, StoppedAsSoonAsItServesItStillEndsCleanly)
{
    // The start line is what callers wait for; a stop right after it must find the handlers.
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        StartOn(PrefsPath());
        EXPECT_EQ(mDriver.Stop(), 0) << mDriver.Log();
        EXPECT_NE(mDriver.Log().find("stopped"), std::string::npos) << mDriver.Log();
    }
}

TEST_F(PreferencesFaultTest, StringsThatAreNotUtf8AreSavedAndComeBack)
{
    StartOn(PrefsPath());
    std::string out, err;
    // A lone 0xA8 byte is not valid UTF-8, and the explicit save writes it to the file.
    ASSERT_EQ(Ctl({"set", "apps/app:0/117", "\xa8"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"save"}, out, &err), 0) << err << mDriver.Log();
    // And one that only the save at exit writes.
    ASSERT_EQ(Ctl({"set", "apps/app:1/117",
                   "a\xff\xfe"
                   "b"},
                  out, &err),
              0)
        << err;
    // The stop here performs the save at exit, which is the only save holding app:1.
    RestartOn(PrefsPath());
    EXPECT_EQ(Get("apps/app:0/117"), "\xa8\n");
    EXPECT_EQ(Get("apps/app:1/117"), "a\xff\xfe"
                                     "b\n");
    // No "skipped" in the log means both odd strings were read back, not dropped.
    EXPECT_EQ(mDriver.Log().find("skipped"), std::string::npos) << mDriver.Log();
}

TEST_F(PreferencesFaultTest, FilesOfTheWrongShapeNeverStopTheDriver)
{
    // A valid format and version prefix, so the rows built on it fail only in the shape of their
    // later fields.
    const std::string head = R"({"format": "tabletdriver-preferences", "version": 1, )";
    struct SRow
    {
        std::string text;
        bool setAside; ///< not a preferences document at all, rather than parts skipped
    };
    // The first five rows break the format or version and must be set aside whole; the last four
    // keep a valid header with wrongly typed parts that the driver loads around.
    const SRow rows[] = {
        {R"({"format": 5, "version": 1})", true},
        {R"({"format": null, "version": 1})", true},
        {R"({"format": "tabletdriver-preferences", "version": "1"})", true},
        {R"({"format": "tabletdriver-preferences", "version": 1.5})", true},
        {R"({"format": "tabletdriver-preferences", "version": 18446744073709551615})", true},
        {head + R"("root": [], "applications": {"a": 1}, "tablets": 7})", false},
        {head + R"("applications": [5, {"id": -1, "values": {"117": 5}}], "tablets": [3, {}]})",
         false},
        {head + R"("tablets": [{"index": 0, "model": 85, "node": {"values": {"186": "x"}},
           "records": [1, {"type": "2", "node": []}], "popupMenus": [{"entries": {"a": 1}}],
           "controls": [{"app": 0, "node": {"menuButtons": 4}}], "mappings": [{"node": 9}]}]})",
         false},
        {head + R"("tablets": [{"index": 0, "model": 85,
           "node": {"children": {"4:0:0": {"values": {"41": 18446744073709551615}}}},
           "mappingNode": {"values": {"60": [1, 2]}}}]})",
         false},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.text);
        // Set-asides left by earlier rows are removed, so the count below reflects this row alone.
        for (const std::string& name : Leftovers(mFolder.Path(), ".broken-"))
            fs::remove(mFolder.File(name));
        WriteFile(PrefsPath(), row.text);
        StartOn(PrefsPath());
        // The driver answers a read, so the odd file did not stop it.
        EXPECT_EQ(Get("tablet:0/124"), "85\n") << "the driver serves";
        EXPECT_EQ(Leftovers(mFolder.Path(), ".broken-").size(), row.setAside ? 1u : 0u)
            << mDriver.Log();
        std::string out, err;
        // The file the driver writes after loading the odd input must itself load cleanly at the
        // next start.
        EXPECT_EQ(Ctl({"save"}, out, &err), 0) << err;
        RestartOn(PrefsPath());
        EXPECT_EQ(mDriver.Log().find("is broken"), std::string::npos)
            << "what it saved reads at the next start\n"
            << mDriver.Log();
        EXPECT_EQ(mDriver.Stop(), 0);
    }
}

TEST_F(PreferencesFaultTest, ASaveThatFailsSaysSoAndWhy)
{
    const std::string folder = mFolder.File("config");
    fs::create_directory(folder);
    // The preferences file sits inside a folder, so replacing that folder with a file breaks the
    // save path.
    StartOn(folder + "/preferences.json");
    std::string out, err;
    ASSERT_EQ(Ctl({"set", "tablet:0/186", "1"}, out, &err), 0) << err;
    // The folder is gone and a file stands in its place (root may write anywhere, so a mode
    // would not stop the save).
    fs::remove_all(folder);
    WriteFile(folder, "not a folder");

    // Exit status 1 is the failed save, and the error text must carry the cause.
    EXPECT_EQ(Ctl({"save"}, out, &err), 1);
    EXPECT_NE(err.find("save failed"), std::string::npos) << err;
    EXPECT_NE(err.find(std::strerror(ENOTDIR)), std::string::npos) << err;
    // No "no reply" means the driver answered the request instead of dying during it.
    EXPECT_EQ(err.find("no reply"), std::string::npos) << err;
    EXPECT_NE(mDriver.Log().find("preferences not saved: " + folder + " is not a folder"),
              std::string::npos)
        << mDriver.Log();
    EXPECT_EQ(Get("tablet:0/186"), "1\n") << "the driver goes on, the change kept";
}

TEST_F(PreferencesFaultTest, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile)
{
    StartOn(PrefsPath());
    std::string out, err;
    ASSERT_EQ(Ctl({"set", "tablet:0/186", "1"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"save"}, out, &err), 0) << err;
    const std::string saved = ReadFile(PrefsPath());
    ASSERT_NE(saved.find("\"186\": 1"), std::string::npos) << saved;

    ASSERT_EQ(Ctl({"set", "tablet:0/186", "0"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"set", "apps/app:0/117", "Changed"}, out, &err), 0) << err;
    // A 16-byte file size limit is set on the running driver, so any write past 16 bytes fails
    // with EFBIG.
    const rlimit limit{16, 16};
    ASSERT_EQ(::prlimit(mDriver.Pid(), RLIMIT_FSIZE, &limit, nullptr), 0);

    EXPECT_EQ(Ctl({"save"}, out, &err), 1);
    EXPECT_NE(err.find(std::strerror(EFBIG)), std::string::npos) << err;
    EXPECT_EQ(Get("apps/app:0/117"), "Changed\n") << "the driver lives on";
    // A failed save leaves the previously saved file untouched.
    EXPECT_EQ(ReadFile(PrefsPath()), saved) << "the old file is kept";
    EXPECT_TRUE(Leftovers(mFolder.Path(), ".tmp-").empty()) << "and no temporary file";

    // The save at exit meets the same limit, so the stop logs the failure and the file still holds
    // the old content.
    EXPECT_EQ(mDriver.Stop(), 0) << mDriver.Log();
    EXPECT_NE(mDriver.Log().find("preferences NOT saved"), std::string::npos) << mDriver.Log();
    EXPECT_EQ(ReadFile(PrefsPath()), saved);
    EXPECT_TRUE(Leftovers(mFolder.Path(), ".tmp-").empty());
}

TEST_F(PreferencesFaultTest, ASymbolicLinkAtThePathIsSavedThrough)
{
    struct SRow
    {
        const char* name;
        const char* link;   ///< what the link at the preferences path holds
        const char* target; ///< the file the saves must reach, in the test's folder
    };
    // Link text is resolved relative to the link's folder; the second row goes through hop to the
    // real file, and the third points at a file that does not exist until the save creates it.
    const SRow rows[] = {
        {"relative link to a file", "real/preferences.json", "real/preferences.json"},
        {"link to a link", "hop", "real/preferences.json"},
        {"dangling link", "real/new.json", "real/new.json"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        fs::remove_all(mFolder.File("real"));
        fs::remove(mFolder.File("hop"));
        fs::remove(PrefsPath());
        fs::create_directory(mFolder.File("real"));
        // Only the dangling-link row starts without its target file.
        if (std::string(row.target) != "real/new.json")
            WriteFile(mFolder.File(row.target), R"({"format": "tabletdriver-preferences",
                "version": 1, "applications": [{"id": 1, "values": {"117": "Old"}}]})");
        // The hop link is made in every row but is reached only by the second.
        fs::create_symlink("real/preferences.json", mFolder.File("hop"));
        fs::create_symlink(row.link, PrefsPath());

        StartOn(PrefsPath());
        std::string out, err;
        ASSERT_EQ(Ctl({"set", "apps/app:0/117", "Through"}, out, &err), 0) << err;
        ASSERT_EQ(Ctl({"save"}, out, &err), 0) << err;
        EXPECT_TRUE(fs::is_symlink(PrefsPath())) << "the link stays";
        // The link text is left exactly as it was, not replaced by a file or a resolved path.
        EXPECT_EQ(fs::read_symlink(PrefsPath()), row.link);
        EXPECT_NE(ReadFile(mFolder.File(row.target)).find("Through"), std::string::npos);
        EXPECT_TRUE(Leftovers(mFolder.File("real"), ".tmp-").empty());
        RestartOn(PrefsPath());
        EXPECT_EQ(Get("apps/app:0/117"), "Through\n");
        EXPECT_EQ(mDriver.Stop(), 0);
    }
}

TEST_F(PreferencesFaultTest, AFifoAtThePathIsRefusedAndTheDriverServes)
{
    ASSERT_EQ(::mkfifo(PrefsPath().c_str(), 0600), 0);
    StartOn(PrefsPath()); // with nobody writing to the FIFO, opening it must not wait
    EXPECT_NE(mDriver.Log().find("is not a regular file"), std::string::npos) << mDriver.Log();
    EXPECT_EQ(Get("tablet:0/124"), "85\n");
    std::string out, err;
    // Exit status 1, and the FIFO is left in place afterwards.
    EXPECT_EQ(Ctl({"save"}, out, &err), 1) << "it is never replaced";
    EXPECT_NE(err.find("save failed"), std::string::npos) << err;
    EXPECT_EQ(mDriver.Stop(), 0);
    EXPECT_TRUE(fs::is_fifo(PrefsPath()));
}

TEST_F(PreferencesFaultTest, AnImplausiblyLargeFileIsSetAsideAndSavingGoesOn)
{
    // One byte past 64 MiB.
    const auto size = static_cast<std::uintmax_t>(64 * 1024 * 1024 + 1);
    WriteFile(PrefsPath(), "{");
    fs::resize_file(PrefsPath(), size); // sparse: no disk space taken
    StartOn(PrefsPath());
    EXPECT_NE(mDriver.Log().find("set aside as"), std::string::npos) << mDriver.Log();
    const std::vector<std::string> setAside = Leftovers(mFolder.Path(), ".broken-");
    ASSERT_EQ(setAside.size(), 1u);
    // The set-aside copy keeps the full size.
    EXPECT_EQ(fs::file_size(mFolder.File(setAside[0])), size) << "nothing is lost";

    std::string out, err;
    ASSERT_EQ(Ctl({"set", "tablet:0/186", "1"}, out, &err), 0) << err;
    // After the set-aside, a save writes a fresh file at the now-empty path, and the restart reads
    // it back.
    EXPECT_EQ(Ctl({"save"}, out, &err), 0) << err << mDriver.Log();
    RestartOn(PrefsPath());
    EXPECT_EQ(Get("tablet:0/186"), "1\n");
}
} // namespace
