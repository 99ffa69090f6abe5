// Labelsmith's start-up: arguments, the source file, the destination and the exit statuses.
#include "labelsmith/UExitStatus.h"
#include "tests/labelsmith/CScratchTree.h"
#include "tests/labelsmith/ULabelsmithProcess.h"
#include "tests/labelsmith/UUtf16.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// A strings file is always present at this path, so each case can check that it came through
// untouched.
const char kStringsFile[] = "dest/English.lproj/InfoPlist.strings";

// One faulty way of starting Labelsmith, with the status and standard error it must end with.
struct SStartupCase
{
    const char* name;
    /// Sets up the tree beyond the destination folder with its one strings file, and gives
    /// the arguments.
    std::function<std::vector<std::string>(const CScratchTree&)> arrange;
    int status;
    /// The whole of standard error; "@" stands for the root of the tree.
    std::string err;
    /// Whether standard error may go on after err (the usage text).
    bool errContinues = false;
};

/// Names the case in test output instead of dumping its bytes.
void PrintTo(const SStartupCase& row, std::ostream* out)
{
    *out << row.name;
}

// Replaces each "@" with the tree's root, so expected messages can name paths inside the scratch
// tree.
std::string Expand(const std::string& text, const std::string& root)
{
    std::string out;
    for (char c : text)
        if (c == '@')
            out += root;
        else
            out += c;
    return out;
}

// Writes the source text and returns the usual two arguments, source first and destination second.
std::vector<std::string> Normal(const CScratchTree& tree, const std::string& source)
{
    tree.Write("source", source);
    return {tree.Path("source"), tree.Path("dest")};
}

// The fixed statuses run from 255 for a wrong argument count down to 250 for a file given as
// destination. A destination that cannot be resolved exits with its errno, also printed in
// parentheses. 254 'a' plus a two-byte character is 256 bytes; cutting at 255 splits the
// character, so the source is no longer valid UTF-8 and the run ends with 252, like an invalid
// byte.
const SStartupCase kStartupCases[] = {
    {"NoArguments", [](const CScratchTree&) { return std::vector<std::string>{}; }, 255,
     "Labelsmith failed to recieve enough commands; exiting\n", true},
    {"OneArgument",
     [](const CScratchTree& tree)
     {
         tree.Write("source", "Name");
         return std::vector<std::string>{tree.Path("source")};
     },
     255, "Labelsmith failed to recieve enough commands; exiting\n", true},
    {"ThreeArguments",
     [](const CScratchTree& tree)
     {
         std::vector<std::string> arguments = Normal(tree, "Name");
         arguments.push_back(tree.Path("dest"));
         return arguments;
     },
     255, "Labelsmith failed to recieve enough commands; exiting\n", true},
    {"MissingSource",
     [](const CScratchTree& tree) {
         return std::vector<std::string>{tree.Path("nothing"), tree.Path("dest")};
     },
     254, "Labelsmith failed to open source file; exiting\n"},
    {"SourceIsFolder",
     [](const CScratchTree& tree)
     {
         tree.MakeFolder("folder");
         return std::vector<std::string>{tree.Path("folder"), tree.Path("dest")};
     },
     253, "Failed to read source string; exiting\n"},
    {"SourceNotUtf8", [](const CScratchTree& tree) { return Normal(tree, "Na\xFFme"); }, 252,
     "Labelsmith failed to create NSPrefPaneIconLabel string for source string; exiting\n"},
    {"CutAt255BytesInsideCharacter",
     [](const CScratchTree& tree) { return Normal(tree, std::string(254, 'a') + "\xC3\xA9"); }, 252,
     "Labelsmith failed to create NSPrefPaneIconLabel string for source string; exiting\n"},
    {"MissingDestination",
     [](const CScratchTree& tree)
     {
         tree.Write("source", "Name");
         return std::vector<std::string>{tree.Path("source"), tree.Path("nowhere")};
     },
     ENOENT, "Labelsmith failed to FSPathMakeRef (2); exiting\n"},
    {"DestinationBelowFile",
     [](const CScratchTree& tree)
     {
         tree.Write("source", "Name");
         return std::vector<std::string>{tree.Path("source"), tree.Path("source/dest")};
     },
     ENOTDIR, "Labelsmith failed to FSPathMakeRef (20); exiting\n"},
    {"DestinationIsFile",
     [](const CScratchTree& tree)
     {
         tree.Write("source", "Name");
         return std::vector<std::string>{tree.Path("source"), tree.Path(kStringsFile)};
     },
     250,
     "Labelsmith supplied non-directory destination (@/dest/English.lproj/InfoPlist.strings); "
     "exiting\n"},
};

// Empty fixture, so that TEST_P can take each row from kStartupCases.
class LabelsmithStartup : public ::testing::TestWithParam<SStartupCase>
{
};

TEST_P(LabelsmithStartup, EndsWithItsMessageAndStatusAndTouchesNothing)
{
    const SStartupCase& row = GetParam();
    CScratchTree tree;
    // Written before arrange runs, so that whatever the case does, the file's bytes afterwards can
    // be compared with these.
    const std::string original =
        UUtf16::Encode("CFBundleName = \"Old\";\n", UUtf16::kBigEndianWithMark);
    tree.Write(kStringsFile, original);

    // arrange both prepares the tree and chooses the arguments.
    SLabelsmithRun run = ULabelsmithProcess::Run(row.arrange(tree));

    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, "");
    const std::string err = Expand(row.err, tree.Root());
    // Argument-count errors print the usage text after the message, so only the start of standard
    // error is compared.
    if (row.errContinues)
        EXPECT_EQ(run.err.substr(0, err.size()), err) << run.err;
    else
        EXPECT_EQ(run.err, err);
    // No failure at start-up may change the existing strings file.
    EXPECT_EQ(tree.Read(kStringsFile), original);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelsmithStartup, ::testing::ValuesIn(kStartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs with no arguments only to capture the usage text.
TEST(LabelsmithUsage, ListsTheExitStatuses)
{
    SLabelsmithRun run = ULabelsmithProcess::Run({});
    for (const char* text : {"Usage: Labelsmith SOURCE DESTINATION", "1 + (errno - 1) % 248", "249",
                             "250", "251", "252", "253", "254", "255"})
        EXPECT_NE(run.err.find(text), std::string::npos) << text;
}

// Every error from -1 through 4096, 0 and negatives included, must map into 1 to 248, away from 0
// (success) and from the fixed statuses 249 to 255; 1 through 248 map to themselves.
TEST(LabelsmithExitStatus, EveryErrnoStaysApartFromSuccessAndTheFixedStatuses)
{
    for (int error = -1; error <= 4096; ++error)
    {
        SCOPED_TRACE(error);
        int status = UExitStatus::FromErrno(error);
        EXPECT_GE(status, 1);
        EXPECT_LE(status, 248);
        if (error >= 1 && error <= 248)
        {
            EXPECT_EQ(status, error);
        }
    }
}
} // namespace
