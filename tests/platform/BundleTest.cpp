// Bundles: lookup by identifier on the search path, Info.plist entries and version packing.
#include "platform/bundle/CBundle.h"
#include "tests/support/StEnvironmentVariable.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
TEST(BundleVersion, PacksEachPartIntoItsBits)
{
    // 5.1.2b3 packs as major 0x05, minor 1, bug-fix 2, stage 0x60 for "b" and build 0x03; a
    // release has stage 0x80 and build 0, as in 0x05128000. Any text that does not fit gives 0.
    struct Row
    {
        const char* text;
        std::uint32_t packed;
    } rows[] = {
        {"5.1.2b3", 0x05126003},
        {"5.1.2", 0x05128000},
        {"6.0.0fc12", 0x0600800C},
        {"1.0d5", 0x01002005},
        {"2.3.4a1", 0x02344001},
        {"7", 0x07008000},
        {"255.15.15fc255", 0xFFFF80FF},
        {"256.0.0", 0}, // major does not fit its byte
        {"1.16.0", 0},  // minor has four bits
        {"1.0.16", 0},  // bug-fix has four bits
        {"1.0.0b256", 0},
        {"1.0.0x1", 0}, // no such stage
        {"1.0.0b", 0},  // a stage needs a build number
        {"1.0.0b1 ", 0},
        {"", 0},
        {"v1.0", 0},
        {"1..0", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CBundle::PackVersionString(row.text), row.packed);
    }
}

class BundleLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX part of the buffer in place, so the buffer then holds the
        // new folder's path.
        char pattern[] = "/tmp/penvia-bundles-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mRoot = pattern;
        ::setenv("PENVIA_BUNDLE_PATH",
                 (mRoot / "empty").string().append(":").append(mRoot.string()).c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("PENVIA_BUNDLE_PATH");
        fs::remove_all(mRoot);
    }
    void MakeBundle(const std::string& folder, const std::string& identifier,
                    const std::string& version)
    {
        fs::create_directories(mRoot / folder / "Contents" / "Resources");
        // NSPrincipalClass is a <true/> rather than a string, and CFBundleName holds an &amp;
        // entity, for the checks at 661 and 662.
        std::ofstream(mRoot / folder / "Contents" / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << "  <key>CFBundleIdentifier</key>\n  <string>" << identifier << "</string>\n"
            << "  <key>CFBundleVersion</key>\n  <string>" << version << "</string>\n"
            << "  <key>NSPrincipalClass</key>\n  <true/>\n"
            << "  <key>CFBundleName</key>\n  <string>Pane &amp; Co</string>\n"
            << "</dict>\n</plist>\n";
    }
    fs::path mRoot;
};

TEST_F(BundleLookup, FindsTheBundleWithThatIdentifierOnTheSearchPath)
{
    MakeBundle("Other.prefPane", "com.example.Other", "1.0");
    MakeBundle("Penvia.prefPane", "com.kolvo.Penvia", "5.1.2b3");
    const auto bundle = CBundle::FindByIdentifier("com.kolvo.Penvia");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Path(), mRoot / "Penvia.prefPane");
    EXPECT_EQ(bundle->ResourcesPath(), mRoot / "Penvia.prefPane" / "Contents" / "Resources");
    EXPECT_EQ(bundle->VersionNumber(), 0x05126003u);
    EXPECT_EQ(bundle->InfoString("CFBundleName"), "Pane & Co");
    EXPECT_EQ(bundle->InfoString("NSPrincipalClass"), "") << "only string entries are kept";
    EXPECT_FALSE(CBundle::FindByIdentifier("com.kolvo.Missing"));
}

TEST_F(BundleLookup, EarlierSearchFoldersWin)
{
    fs::create_directories(mRoot / "first");
    MakeBundle("first/A.prefPane", "com.kolvo.Penvia", "1.0");
    MakeBundle("B.prefPane", "com.kolvo.Penvia", "2.0");
    ::setenv("PENVIA_BUNDLE_PATH", ((mRoot / "first").string() + ":" + mRoot.string()).c_str(), 1);
    const auto bundle = CBundle::FindByIdentifier("com.kolvo.Penvia");
    ASSERT_TRUE(bundle);
    // The top byte of the packed version is the major number.
    EXPECT_EQ(bundle->VersionNumber() >> 24, 1u);
}

TEST_F(BundleLookup, BrokenInfoPlistIsNotABundle)
{
    fs::create_directories(mRoot / "Broken.prefPane" / "Contents");
    // A plist cut off mid-dictionary; the folder must not be treated as a bundle by either Open or
    // the search.
    std::ofstream(mRoot / "Broken.prefPane" / "Contents" / "Info.plist") << "<plist><dict><key>";
    EXPECT_FALSE(CBundle::Open(mRoot / "Broken.prefPane"));
    EXPECT_FALSE(CBundle::FindByIdentifier("com.kolvo.Penvia"));
}
} // namespace

namespace
{
TEST(PaneBundle, TheBuiltBundleIsFoundByItsIdentifier)
{
    StEnvironmentVariable bundlePath("PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR);
    const auto bundle = CBundle::FindByIdentifier("com.kolvo.Penvia");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Path().filename(), "Penvia.prefPane");
    // Zero is what PackVersionString gives for a version it cannot pack, so a nonzero value shows
    // the bundle's version has the packed form.
    EXPECT_NE(bundle->VersionNumber(), 0u) << "CFBundleVersion must have the packed form";
}
} // namespace
