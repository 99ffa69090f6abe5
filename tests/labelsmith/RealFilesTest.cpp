// Labelsmith on InfoPlist.strings files as real preference panes ship them.
#include "tests/labelsmith/CScratchTree.h"
#include "tests/labelsmith/ULabelsmithProcess.h"
#include "tests/labelsmith/UUtf16.h"
#include "tests/support/USharedTestData.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// The folder of shared sample files; when it is absent the test below is skipped rather than
// failed.
const std::filesystem::path kRealFiles = USharedTestData::Folder("real-infoplist-strings");

// Reads the whole sample as raw bytes; a missing file is reported through EXPECT_TRUE, but the
// test goes on with whatever was read, possibly nothing.
std::string TestdataFile(const std::string& name)
{
    const std::filesystem::path path = kRealFiles / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One sample file and what Labelsmith must do with it.
struct SRealCase
{
    const char* file;
    /// The old entry and its replacement in the decoded text, or empty for a skipped file.
    std::string oldEntry;
    std::string newEntry;
    /// The message of a skipped file; "@" stands for its path.
    std::string skipMessage;
};

// Only the little-endian sample has a CFBundleName entry that can be rewritten; each of the other
// three must be left byte for byte and draw its own skip message.
const SRealCase kRealCases[] = {
    {"prefpane-b-utf16le.strings", "CFBundleName = \"GPGPreferences\";",
     "CFBundleName = \"Penvia Tablet\";", ""},
    {"prefpane-a-English.strings", "", "",
     "Labelsmith callback unable to find CFBundleName in string for @; skipping\n"},
    {"prefpane-b-copyright-only.strings", "", "",
     "Labelsmith callback unable to find CFBundleName in string for @; skipping\n"},
    {"prefpane-b-utf8bom.strings", "", "",
     "Labelsmith callback unable to create string for @; skipping\n"},
};

TEST(LabelsmithRealFiles, EachIsRewrittenOrSkippedAndNoneIsDamaged)
{
    if (!std::filesystem::is_directory(kRealFiles))
        GTEST_SKIP() << USharedTestData::AbsentReason(kRealFiles);
    CScratchTree tree;
    tree.Write("source", "Penvia Tablet");
    // Each sample goes under a folder named after it, so every destination path is distinct and
    // one run covers all four.
    for (const SRealCase& row : kRealCases)
        tree.Write(std::string("dest/") + row.file + ".lproj/InfoPlist.strings",
                   TestdataFile(row.file));

    SLabelsmithRun run = ULabelsmithProcess::Run({tree.Path("source"), tree.Path("dest")});
    // The run still exits 0, although three of the four files are skipped.
    EXPECT_EQ(run.status, 0);

    for (const SRealCase& row : kRealCases)
    {
        SCOPED_TRACE(row.file);
        const std::string relative = std::string("dest/") + row.file + ".lproj/InfoPlist.strings";
        const std::string path = tree.Path(relative);
        const std::string original = TestdataFile(row.file);
        const std::string bytes = tree.Read(relative);
        const bool announced = run.out.find("Modified " + path + "\n") != std::string::npos;
        // An empty old entry marks a file to be skipped; each "@" in its message becomes the
        // file's full path before standard error is searched for it.
        if (row.oldEntry.empty())
        {
            std::string message;
            for (char c : row.skipMessage)
                message += c == '@' ? path : std::string(1, c);
            EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
            EXPECT_FALSE(announced);
            EXPECT_EQ(bytes, original);
            continue;
        }

        EXPECT_TRUE(announced) << run.out;
        std::string before;
        std::string after;
        ASSERT_TRUE(UUtf16::Decode(original, before));
        ASSERT_TRUE(UUtf16::Decode(bytes, after));
        // The output starts with a big-endian mark even though this sample was little-endian.
        EXPECT_EQ(bytes.substr(0, 2), "\xFE\xFF");
        // Every other line as it was, the new name in place, the new label appended.
        std::string expected = before;
        // Only the first occurrence of the old entry is replaced, and the label goes after a line
        // feed, so "Penvia Tablet" ends up in both names.
        std::size_t at = expected.find(row.oldEntry);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, row.oldEntry.size(), row.newEntry);
        expected += "\nNSPrefPaneIconLabel = \"Penvia Tablet\";\n";
        EXPECT_EQ(after, expected);
    }
    // The one rewritable sample is the only source of a "Modified" line.
    EXPECT_EQ(run.SortedOutLines().size(), 1u);
}
} // namespace
