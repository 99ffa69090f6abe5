// Labelsmith over whole trees: the walk, big files, permissions, links and failed writes.
#include "tests/labelsmith/CScratchTree.h"
#include "tests/labelsmith/ULabelsmithProcess.h"
#include "tests/labelsmith/UUtf16.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The same shape as in the rewrite tests, but without a blank line after the comment.
const char kText[] = "/* Localized versions of Info.plist keys */\n"
                     "CFBundleName = \"Old\";\n"
                     "NSHumanReadableCopyright = \"\xC2\xA9 2024\";\n";

// Every file in these tests is written big-endian with a mark.
std::string Encoded(const std::string& text)
{
    return UUtf16::Encode(text, UUtf16::kBigEndianWithMark);
}

// The whole text expected after one run: the name replaced and the label appended after a blank
// line.
std::string Rewritten(const std::string& name)
{
    return "/* Localized versions of Info.plist keys */\n"
           "CFBundleName = \"" +
           name +
           "\";\n"
           "NSHumanReadableCopyright = \"\xC2\xA9 2024\";\n"
           "\nNSPrefPaneIconLabel = \"" +
           name + "\";\n";
}

// Replaces each "@" with the tree's root.
std::string Expand(const std::string& text, const std::string& root)
{
    std::string out;
    for (char c : text)
        out += c == '@' ? root : std::string(1, c);
    return out;
}

/// Decodes the file with the independent decoder; empty with a failure when it cannot.
std::string DecodedFile(const CScratchTree& tree, const std::string& relative)
{
    std::string text;
    EXPECT_TRUE(UUtf16::Decode(tree.Read(relative), text)) << relative;
    return text;
}

/// The tree's items whose names mark them as the tool's temporary files.
std::vector<std::string> TemporaryFiles(const CScratchTree& tree)
{
    // Matches hidden files named ".InfoPlist.strings." plus a suffix anywhere under dest; an empty
    // result means no temporary file stayed behind.
    std::vector<std::string> found;
    for (const std::string& item : tree.List("dest"))
        if (item.find("/.InfoPlist.strings.") != std::string::npos)
            found.push_back(item);
    return found;
}

// The tree lives for the whole test, so a test may run Labelsmith on it several times.
class LabelsmithTree : public ::testing::Test
{
protected:
    SLabelsmithRun RunWithName(const std::string& name, const SRunOptions& options = {})
    {
        // The source is written again before each run, so successive runs can use different names.
        mTree.Write("source", name);
        return ULabelsmithProcess::Run({mTree.Path("source"), mTree.Path("dest")}, options);
    }

    // Has no line feed: it matches an entry of SortedOutLines as it stands, and needs one added to
    // match the raw output.
    std::string ModifiedLine(const std::string& relative) const
    {
        return "Modified " + mTree.Path(relative);
    }

    CScratchTree mTree;
};

TEST_F(LabelsmithTree, RewritesEveryExactMatchAtEveryDepth)
{
    // Only files named exactly InfoPlist.strings count, at any depth, including one inside a
    // folder that itself has that name.
    const std::vector<std::string> matches = {
        "dest/InfoPlist.strings",
        "dest/A.prefPane/Contents/Resources/English.lproj/InfoPlist.strings",
        "dest/A.prefPane/Contents/Resources/German.lproj/InfoPlist.strings",
        "dest/Odd/InfoPlist.strings/InfoPlist.strings",
    };
    // Names that differ only in case, have an extra suffix or have another base name must be left
    // alone.
    const std::vector<std::string> others = {
        "dest/A.prefPane/Contents/Resources/French.lproj/infoplist.strings",
        "dest/A.prefPane/Contents/Resources/French.lproj/InfoPlist.Strings",
        "dest/A.prefPane/Contents/Resources/French.lproj/InfoPlist.strings.bak",
        "dest/A.prefPane/Contents/Resources/French.lproj/Localizable.strings",
    };
    for (const std::string& path : matches)
        mTree.Write(path, Encoded(kText));
    for (const std::string& path : others)
        mTree.Write(path, Encoded(kText));
    // An empty folder must not disturb the walk.
    mTree.MakeFolder("dest/Empty.lproj");

    SLabelsmithRun run = RunWithName("Penvia");

    EXPECT_EQ(run.status, 0);
    std::vector<std::string> expected;
    for (const std::string& path : matches)
        expected.push_back(ModifiedLine(path));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(run.SortedOutLines(), expected);
    // The folder named InfoPlist.strings is the only thing reported on standard error, and the
    // walk still goes into it and rewrites the file inside.
    EXPECT_EQ(run.err, "Labelsmith callback matching file " +
                           mTree.Path("dest/Odd/InfoPlist.strings") +
                           " is a directory; skipping\n");
    for (const std::string& path : matches)
        EXPECT_EQ(DecodedFile(mTree, path), Rewritten("Penvia")) << path;
    for (const std::string& path : others)
        EXPECT_EQ(mTree.Read(path), Encoded(kText)) << path;
    EXPECT_EQ(TemporaryFiles(mTree), std::vector<std::string>{});
}

TEST_F(LabelsmithTree, SecondRunReplacesTheNameAgainAndAppendsAnotherLabel)
{
    mTree.Write("dest/English.lproj/InfoPlist.strings", Encoded(kText));

    SLabelsmithRun first = RunWithName("One");
    // The second run finds the rewritten file again: CFBundleName takes the new name and a second
    // label is appended after the first, which stays.
    SLabelsmithRun second = RunWithName("Two");

    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, ModifiedLine("dest/English.lproj/InfoPlist.strings") + "\n");
    EXPECT_EQ(DecodedFile(mTree, "dest/English.lproj/InfoPlist.strings"),
              "/* Localized versions of Info.plist keys */\n"
              "CFBundleName = \"Two\";\n"
              "NSHumanReadableCopyright = \"\xC2\xA9 2024\";\n"
              "\nNSPrefPaneIconLabel = \"One\";\n"
              "\nNSPrefPaneIconLabel = \"Two\";\n");
}

TEST_F(LabelsmithTree, FilesBeyondOneCommitBatchAreEachRewrittenOnce)
{
    // Each of the 300 files must appear exactly once in the sorted output, which catches a file
    // that is dropped or handled twice.
    constexpr int kFolders = 300;
    std::vector<std::string> expected;
    for (int i = 0; i < kFolders; ++i)
    {
        std::string path = "dest/Language" + std::to_string(i) + ".lproj/InfoPlist.strings";
        mTree.Write(path, Encoded(kText));
        expected.push_back(ModifiedLine(path));
    }
    std::sort(expected.begin(), expected.end());

    SLabelsmithRun run = RunWithName("Penvia");

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.SortedOutLines(), expected);
    // Spot-checks every 37th file: 0, 37 and so on up to 296, nine files in all.
    for (int i = 0; i < kFolders; i += 37)
        EXPECT_EQ(
            DecodedFile(mTree, "dest/Language" + std::to_string(i) + ".lproj/InfoPlist.strings"),
            Rewritten("Penvia"));
    EXPECT_EQ(TemporaryFiles(mTree), std::vector<std::string>{});
}

TEST_F(LabelsmithTree, BigFilesAreReadAndRewrittenWhole)
{
    const std::string path = "dest/English.lproj/InfoPlist.strings";
    const std::string head = "CFBundleName = \"Old\";\n/*";
    const std::string tail = "*/\nTail = \"end\";\n";
    for (std::size_t size : {4094u, 4096u, 4098u, 10000u, 70002u})
    {
        SCOPED_TRACE(size);
        // A byte-order mark and two bytes per character make exactly size bytes.
        std::string padding((size - 2) / 2 - head.size() - tail.size(), 'x');
        const std::string text = head + padding + tail;
        mTree.Write(path, Encoded(text));
        ASSERT_EQ(mTree.Read(path).size(), size);

        SLabelsmithRun run = RunWithName("New");

        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, ModifiedLine(path) + "\n");
        // Files of 4096 bytes or more draw a "continuing" note on standard error but are still
        // rewritten in full; 4094 draws nothing.
        EXPECT_EQ(run.err, size >= 4096 ? "Labelsmith callback read dest data for " +
                                              mTree.Path(path) + " but it was to big; continuing\n"
                                        : "");
        EXPECT_EQ(DecodedFile(mTree, path), "CFBundleName = \"New\";\n/*" + padding + tail +
                                                "\nNSPrefPaneIconLabel = \"New\";\n");
    }
}

TEST_F(LabelsmithTree, KeepsPermissionBitsAndOwner)
{
    const bool root = ::geteuid() == 0;
    for (mode_t mode : {0600, 0640, 0664, 0751})
    {
        SCOPED_TRACE(mode);
        const std::string path = "dest/English.lproj/InfoPlist.strings";
        mTree.Write(path, Encoded(kText));
        mTree.SetMode(path, mode);
        // As root the file first goes to the runner user; whatever owner and group it has before
        // the run must remain after it.
        if (root)
            mTree.GiveToRunner(path);
        struct stat before;
        ASSERT_EQ(::stat(mTree.Path(path).c_str(), &before), 0);

        SLabelsmithRun run = RunWithName("New");

        EXPECT_EQ(run.out, ModifiedLine(path) + "\n");
        struct stat after;
        ASSERT_EQ(::stat(mTree.Path(path).c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file, not written in place";
        // Only the permission bits are compared, not the file-type bits.
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(DecodedFile(mTree, path), Rewritten("New"));
    }
}

TEST_F(LabelsmithTree, LinkNamedLikeTheFileIsNotFollowed)
{
    mTree.Write("outside.strings", Encoded(kText));
    mTree.MakeFolder("dest/English.lproj");
    // The link sits in dest/English.lproj, so "../../outside.strings" resolves to the file at the
    // tree's root, a valid strings file that would be rewritten if the link were followed.
    ASSERT_EQ(::symlink("../../outside.strings",
                        mTree.Path("dest/English.lproj/InfoPlist.strings").c_str()),
              0);

    SLabelsmithRun run = RunWithName("New");

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // Opening fails instead of following the link, and nothing is announced.
    EXPECT_EQ(run.err, "Labelsmith callback failed to open(40) dest file " +
                           mTree.Path("dest/English.lproj/InfoPlist.strings") + "; skipping\n");
    EXPECT_EQ(mTree.Read("outside.strings"), Encoded(kText));
    struct stat link;
    ASSERT_EQ(::lstat(mTree.Path("dest/English.lproj/InfoPlist.strings").c_str(), &link), 0);
    // The link itself stays a link rather than being replaced by a regular file.
    EXPECT_TRUE(S_ISLNK(link.st_mode));
}

/// A failing or killed write of the new content leaves the original whole and unannounced.
TEST_F(LabelsmithTree, InterruptedWriteLeavesTheOriginal)
{
    const std::string path = "dest/English.lproj/InfoPlist.strings";
    struct SWriteCase
    {
        const char* name;
        bool ignoreSignal; // the write fails (a full disk) rather than the run being killed
    } rows[] = {{"write fails", true}, {"run killed", false}};
    for (const SWriteCase& row : rows)
    {
        SCOPED_TRACE(row.name);
        mTree.Write(path, Encoded(kText));
        SRunOptions options;
        // Smaller than the new content, so the temporary file cannot be written whole.
        options.fileSizeLimit = 100;
        // With the signal ignored, going past the limit makes the write fail with an error instead
        // of SIGXFSZ ending the process.
        options.ignoreFileSizeSignal = row.ignoreSignal;

        // A long name makes the new content larger than the original.
        SLabelsmithRun run = RunWithName("A name long enough", options);

        EXPECT_EQ(run.out, "");
        EXPECT_EQ(mTree.Read(path), Encoded(kText));
        if (row.ignoreSignal)
        {
            // A failed write is reported and skipped, its temporary file is removed and the run
            // still ends with 0.
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "Labelsmith callback unable to write data to " + mTree.Path(path) +
                                   "; skipping\n");
            EXPECT_EQ(TemporaryFiles(mTree), std::vector<std::string>{});
        }
        else
        {
            // The run is ended by the signal, so its status is not checked; any leftover temporary
            // file is removed so that none stays in the tree.
            EXPECT_EQ(run.signal, SIGXFSZ);
            // A killed run may leave its hidden temporary file, never a damaged original.
            for (const std::string& item : TemporaryFiles(mTree))
                std::remove(mTree.Path(item).c_str());
        }
    }
}

// One permission setup for an unprivileged run: the expected status and standard error, the files
// that must be rewritten and those that must stay.
struct SPermissionCase
{
    const char* name;
    std::function<void(const CScratchTree&)> arrange;
    int status;
    std::string err; // "@" stands for the root of the tree
    std::vector<std::string> rewritten;
    std::vector<std::string> unchanged;
};

/// Names the case in test output instead of dumping its bytes.
void PrintTo(const SPermissionCase& row, std::ostream* out)
{
    *out << row.name;
}

/// Writes a strings file that the unprivileged runner owns, in a folder it owns.
void RunnerFile(const CScratchTree& tree, const std::string& folder)
{
    // Handing both folder and file to the runner lets the unprivileged run open the file and write
    // its replacement beside it.
    tree.Write(folder + "/InfoPlist.strings", Encoded(kText));
    tree.GiveToRunner(folder);
    tree.GiveToRunner(folder + "/InfoPlist.strings");
}

// Mode 0 on a folder hides it and everything below it; 0444 on a file makes its open fail; 0555 on
// its folder lets the file open but stops the new content from being written; mode 0 on dest
// itself ends the whole run with status 13, the same number the message prints.
const SPermissionCase kPermissionCases[] = {
    {"UnreadableFolderIsNotDescended",
     [](const CScratchTree& tree)
     {
         RunnerFile(tree, "dest/open");
         RunnerFile(tree, "dest/locked");
         RunnerFile(tree, "dest/locked/inner");
         tree.SetMode("dest/locked", 0);
     },
     0,
     "Labelsmith unable to read folder @/dest/locked (13); skipping\n",
     {"dest/open/InfoPlist.strings"},
     {"dest/locked/InfoPlist.strings", "dest/locked/inner/InfoPlist.strings"}},
    {"FileWithoutWritePermission",
     [](const CScratchTree& tree)
     {
         RunnerFile(tree, "dest/open");
         RunnerFile(tree, "dest/readonly");
         tree.SetMode("dest/readonly/InfoPlist.strings", 0444);
     },
     0,
     "Labelsmith callback failed to open(13) dest file @/dest/readonly/InfoPlist.strings; "
     "skipping\n",
     {"dest/open/InfoPlist.strings"},
     {"dest/readonly/InfoPlist.strings"}},
    {"FolderWithoutWritePermission",
     [](const CScratchTree& tree)
     {
         RunnerFile(tree, "dest/open");
         RunnerFile(tree, "dest/fixed");
         tree.SetMode("dest/fixed", 0555);
     },
     0,
     "Labelsmith callback unable to write data to @/dest/fixed/InfoPlist.strings; skipping\n",
     {"dest/open/InfoPlist.strings"},
     {"dest/fixed/InfoPlist.strings"}},
    {"UnreadableDestination",
     [](const CScratchTree& tree)
     {
         RunnerFile(tree, "dest");
         tree.SetMode("dest", 0);
     },
     13,
     "Labelsmith failed to walk @/dest (13); exiting\n",
     {},
     {"dest/InfoPlist.strings"}},
};

class LabelsmithPermissions : public ::testing::TestWithParam<SPermissionCase>
{
};

/// Runs unprivileged (as nobody when the tests run as root), so that permissions apply.
TEST_P(LabelsmithPermissions, SkipsWhatItMayNotTouch)
{
    const SPermissionCase& row = GetParam();
    CScratchTree tree;
    tree.Write("source", "New");
    // The source is written before arrange, so a case may build on a tree that already holds it.
    row.arrange(tree);
    SRunOptions options;
    options.unprivileged = true;

    SLabelsmithRun run = ULabelsmithProcess::Run({tree.Path("source"), tree.Path("dest")}, options);

    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.err, Expand(row.err, tree.Root()));
    std::string out;
    for (const std::string& path : row.rewritten)
        out += "Modified " + tree.Path(path) + "\n";
    EXPECT_EQ(run.out, out);

    // Locked folders are opened again first, so that the test itself can read the files below
    // them.
    tree.OpenAllFolders();
    for (const std::string& path : row.rewritten)
        EXPECT_EQ(DecodedFile(tree, path), Rewritten("New")) << path;
    for (const std::string& path : row.unchanged)
        EXPECT_EQ(tree.Read(path), Encoded(kText)) << path;
    EXPECT_EQ(TemporaryFiles(tree), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelsmithPermissions, ::testing::ValuesIn(kPermissionCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
