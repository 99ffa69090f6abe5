// Labelsmith's rewrite of one strings file: the two names, the decoding and the skips.
#include "platform/bundle/CStringsTable.h"
#include "tests/labelsmith/CScratchTree.h"
#include "tests/labelsmith/ULabelsmithProcess.h"
#include "tests/labelsmith/UUtf16.h"

#include <gtest/gtest.h>

namespace
{
// Every case puts its one strings file at this path, so the destination holds exactly this folder
// and file.
const char kStringsFile[] = "dest/English.lproj/InfoPlist.strings";
// A comment, a blank line, the CFBundleName entry to rewrite and an entry after it that must come
// through unchanged.
const char kTypicalText[] = "/* Localized versions of Info.plist keys */\n\n"
                            "CFBundleName = \"Old Name\";\n"
                            "NSHumanReadableCopyright = \"Copyright \xC2\xA9 2024\";\n";

struct SRewriteCase
{
    const char* name;
    std::string source;
    std::string file; // the file's bytes
    /// The rewritten file's text (UTF-8), or empty when the file is to be skipped.
    std::string rewritten;
    /// The message of a skipped file; "@" stands for the file's path.
    std::string skipMessage;
};

/// Names the case in test output instead of dumping its bytes.
void PrintTo(const SRewriteCase& row, std::ostream* out)
{
    *out << row.name;
}

// Big-endian with a mark is the default because every rewritten file must come out in that form,
// as checked below.
std::string Utf16(const std::string& text, UUtf16::EForm form = UUtf16::kBigEndianWithMark)
{
    return UUtf16::Encode(text, form);
}

/// kTypicalText with the given value and the appended label entry.
std::string Typical(const std::string& bundleName, const std::string& iconLabel)
{
    // The appended part starts with a line feed, so text that already ends in one gets a blank
    // line before the label.
    return "/* Localized versions of Info.plist keys */\n\n"
           "CFBundleName = \"" +
           bundleName +
           "\";\n"
           "NSHumanReadableCopyright = \"Copyright \xC2\xA9 2024\";\n"
           "\nNSPrefPaneIconLabel = \"" +
           iconLabel + "\";\n";
}

// The longest source that is kept whole.
const std::string k255 = std::string(255, 'a');

// The source is cut to 255 bytes: 255 'a' plus "bcd" keeps only the 'a's, while 253 'a' plus a
// two-byte character ends exactly at byte 255 and stays. A literal backslash-n is removed from the
// bundle name only: "A\\nB" (A, two backslashes, n, B) loses its "\n" pair to leave A, backslash,
// B, and that lone backslash is then doubled; the label keeps "\n" and doubles only the first
// backslash.
const SRewriteCase kRewriteCases[] = {
    {"ReplacesValueAndAppendsLabel", "Penvia Tablet", Utf16(kTypicalText),
     Typical("Penvia Tablet", "Penvia Tablet"), ""},
    {"EmptySource", "", Utf16(kTypicalText), Typical("", ""), ""},
    {"TrailingLineFeedStaysInBoth", "Penvia\n", Utf16(kTypicalText),
     Typical("Penvia\n", "Penvia\n"), ""},
    {"BackslashNDroppedFromBundleNameOnly", "My\\nTablet", Utf16(kTypicalText),
     Typical("MyTablet", "My\\nTablet"), ""},
    // A lone backslash is written doubled and a double quote escaped, so that the file reads
    // and the value reads as the name.
    {"BackslashBeforeBackslashN", "A\\\\nB", Utf16(kTypicalText), Typical("A\\\\B", "A\\\\\\nB"),
     ""},
    {"TrailingBackslashStays", "Tablet\\", Utf16(kTypicalText), Typical("Tablet\\\\", "Tablet\\\\"),
     ""},
    {"DoubleQuotesEscaped", "Say \"Hi\"", Utf16(kTypicalText),
     Typical("Say \\\"Hi\\\"", "Say \\\"Hi\\\""), ""},
    {"SourceCutAt255Bytes", k255 + "bcd", Utf16(kTypicalText), Typical(k255, k255), ""},
    {"CharacterEndingAtByte255", std::string(253, 'a') + "\xC3\xA9", Utf16(kTypicalText),
     Typical(std::string(253, 'a') + "\xC3\xA9", std::string(253, 'a') + "\xC3\xA9"), ""},
    {"NameOutsideBasicPlane", "Pen \xF0\x9F\x96\x8A", Utf16(kTypicalText),
     Typical("Pen \xF0\x9F\x96\x8A", "Pen \xF0\x9F\x96\x8A"), ""},
    {"LittleEndianWithMark", "New", Utf16(kTypicalText, UUtf16::kLittleEndianWithMark),
     Typical("New", "New"), ""},
    {"NoByteOrderMarkIsBigEndian", "New", Utf16(kTypicalText, UUtf16::kBigEndianWithoutMark),
     Typical("New", "New"), ""},
    {"EmptyOldValue", "New", Utf16("CFBundleName = \"\";\n"),
     "CFBundleName = \"New\";\n\nNSPrefPaneIconLabel = \"New\";\n", ""},
    {"FirstMarkerOnlyEvenInsideLongerKey", "New",
     Utf16("MyCFBundleName = \"a\";\nCFBundleName = \"b\";"),
     "MyCFBundleName = \"New\";\nCFBundleName = \"b\";\nNSPrefPaneIconLabel = \"New\";\n", ""},
    {"EscapedQuoteEndsValue", "New", Utf16("CFBundleName = \"a\\\";b\";\n"),
     "CFBundleName = \"New\";b\";\n\nNSPrefPaneIconLabel = \"New\";\n", ""},
    {"ExistingIconLabelKept", "New",
     Utf16("CFBundleName = \"Old\";\nNSPrefPaneIconLabel = \"Old\";\n"),
     "CFBundleName = \"New\";\nNSPrefPaneIconLabel = \"Old\";\n\nNSPrefPaneIconLabel = "
     "\"New\";\n",
     ""},
    {"NoBlanksAroundEquals", "New", Utf16("CFBundleName=\"Old\";\n"), "",
     "Labelsmith callback unable to find CFBundleName in string for @; skipping\n"},
    {"KeyInOtherCase", "New", Utf16("cfbundlename = \"Old\";\n"), "",
     "Labelsmith callback unable to find CFBundleName in string for @; skipping\n"},
    {"OnlyByteOrderMark", "New", "\xFE\xFF", "",
     "Labelsmith callback unable to find CFBundleName in string for @; skipping\n"},
    {"NoValueEnd", "New", Utf16("CFBundleName = \"Old\n"), "",
     "Labelsmith callback unable to find end of CFBundleName in string for @; skipping\n"},
    {"OddByteCount", "New", Utf16("CFBundleName = \"Old\";\n") + "X", "",
     "Labelsmith callback unable to create string for @; skipping\n"},
    {"UnpairedSurrogate", "New", Utf16("CFBundleName = \"Old\";\n") + "\xD8\x3D", "",
     "Labelsmith callback unable to create string for @; skipping\n"},
    {"Utf8WithMark", "New",
     "\xEF\xBB\xBF"
     "CFBundleName = \"Old\";\n",
     "", "Labelsmith callback unable to create string for @; skipping\n"},
    {"EmptyFile", "New", "", "",
     "Labelsmith callback failed to read(0) dest data for @; skipping\n"},
};

// Empty fixture, so that TEST_P can take each row from kRewriteCases.
class LabelsmithRewrite : public ::testing::TestWithParam<SRewriteCase>
{
};

TEST_P(LabelsmithRewrite, RewritesOrSkipsTheFile)
{
    const SRewriteCase& row = GetParam();
    CScratchTree tree;
    tree.Write("source", row.source);
    // Write also makes dest and dest/English.lproj, the only folder expected below dest
    // afterwards.
    tree.Write(kStringsFile, row.file);

    // Whatever happens to the one file, the exit status must stay 0.
    SLabelsmithRun run = ULabelsmithProcess::Run({tree.Path("source"), tree.Path("dest")});

    EXPECT_EQ(run.status, 0);
    const std::string path = tree.Path(kStringsFile);
    const std::string bytes = tree.Read(kStringsFile);
    // The skip cases show that the marker must match exactly (blanks around the equals sign, same
    // case) and the value must end with a quote, and that only UTF-16 with an even byte count,
    // paired surrogates and a non-empty read is accepted.
    if (row.rewritten.empty())
    {
        std::string message;
        for (char c : row.skipMessage)
            message += c == '@' ? path : std::string(1, c);
        // A skip prints exactly its one message, announces nothing and leaves the bytes as they
        // were.
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(bytes, row.file);
    }
    else
    {
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "Modified " + path + "\n");
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(0, 2), "\xFE\xFF") << "a big-endian byte-order mark first";
        std::string text;
        ASSERT_TRUE(UUtf16::Decode(bytes, text));
        // The first marker wins even inside a longer key such as MyCFBundleName, the old value
        // ends at the first double quote even after a backslash, and an existing
        // NSPrefPaneIconLabel is kept with another appended.
        EXPECT_EQ(text, row.rewritten);
        // Comparing with a fresh big-endian encoding checks every unit, not just the mark, so
        // little-endian and mark-less inputs must come out in this one form too.
        EXPECT_EQ(bytes, Utf16(row.rewritten)) << "big-endian throughout";
    }
    // List covers everything below dest, so any leftover temporary file, hidden or not, would
    // lengthen the list.
    EXPECT_EQ(tree.List("dest"), (std::vector<std::string>{"dest/English.lproj", kStringsFile}))
        << "no temporary file left behind";
}

// Each case is named by its name field, which therefore has to be unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(Cases, LabelsmithRewrite, ::testing::ValuesIn(kRewriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Parses the rewritten file with the project's strings table parser to show that the escaping
// Labelsmith writes reads back as intended.
TEST(LabelsmithNames, ReadBackAsTheNamesFromTheRewrittenFile)
{
    // A source and the values the parser must return; for example source A, two backslashes, n, B
    // reads back as A\B for the bundle name and as A, backslash, line feed, B for the label.
    struct Row
    {
        const char* source;
        const char* bundleName;
        const char* iconLabel;
    } rows[] = {
        {"Say \"Hi\"", "Say \"Hi\"", "Say \"Hi\""},
        {"Quote\";x", "Quote\";x", "Quote\";x"},
        {"My\\nTablet", "MyTablet", "My\nTablet"},
        {"Tablet\\", "Tablet\\", "Tablet\\"},
        {"A\\\\nB", "A\\B", "A\\\nB"},
        {"a\\\"b", "a\\\"b", "a\\\"b"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.source);
        CScratchTree tree;
        tree.Write("source", row.source);
        tree.Write(kStringsFile, Utf16(kTypicalText));
        ASSERT_EQ(ULabelsmithProcess::Run({tree.Path("source"), tree.Path("dest")}).status, 0);

        SStringsError error;
        // Parse takes the file's raw bytes and fills error when it fails.
        const auto table = CStringsTable::Parse(tree.Read(kStringsFile), &error);
        ASSERT_TRUE(table) << error.Describe();
        ASSERT_NE(table->Find("CFBundleName"), nullptr);
        EXPECT_EQ(*table->Find("CFBundleName"), row.bundleName);
        ASSERT_NE(table->Find("NSPrefPaneIconLabel"), nullptr);
        EXPECT_EQ(*table->Find("NSPrefPaneIconLabel"), row.iconLabel);
        EXPECT_NE(table->Find("NSHumanReadableCopyright"), nullptr) << "the entries after it stay";
    }
}
} // namespace
