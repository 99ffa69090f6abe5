// Strings files: encodings, syntax, refusals, real shipped files, and a bundle's localized lookup.
#include "platform/bundle/CBundle.h"
#include "platform/bundle/CStringsTable.h"
#include "tests/support/USharedTestData.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <utf8cpp/utf8.h>

namespace fs = std::filesystem;

namespace
{
/// text (UTF-8) as UTF-16 bytes in the given order, with or without a byte-order mark.
std::string Utf16(std::string_view text, bool bigEndian, bool mark)
{
    // utf8to16 gives UTF-16 code units, and a character outside the basic plane becomes two units.
    // Each unit is later written as two bytes.
    std::u16string units = utf8::utf8to16(text);
    if (mark)
        units.insert(units.begin(), u'\xFEFF');
    std::string bytes;
    for (char16_t unit : units)
    {
        // Each unit is split into its high and low byte. For example, the mark U+FEFF gives high
        // 0xFE and low 0xFF. Big-endian writes FE FF and little-endian writes FF FE.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The folder may be absent. ReadsTheRealShippedFiles then skips instead of failing.
const fs::path kRealFiles = USharedTestData::Folder("real-infoplist-strings");

// One text is given in five byte forms, and each must parse to the same two entries. The leading
// block comment adds no entry, so Size must be 2. Big-endian UTF-16 without a mark is accepted
// here, while little-endian without a mark is refused in the refusal test below.
TEST(StringsTable, ReadsEveryEncoding)
{
    // The Name value holds multi-byte UTF-8, so every encoding must carry characters beyond ASCII
    // through unchanged. In the UTF-16 forms, Utf16 writes its last character as two units.
    const std::string text = "/* note */\n\"Yes\" = \"Ja\";\n\"Name\" = \"Stiftgr\xC3\xB6\xC3\x9F"
                             "e \xF0\x9F\x96\x8A\";\n";
    struct Row
    {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"UTF-8", text},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text},
        {"UTF-16 big-endian with mark", Utf16(text, true, true)},
        {"UTF-16 little-endian with mark", Utf16(text, false, true)},
        {"UTF-16 big-endian without mark", Utf16(text, true, false)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SStringsError error;
        // Parse takes raw bytes, finds the encoding itself, and fills error only when it refuses.
        const auto table = CStringsTable::Parse(row.bytes, &error);
        ASSERT_TRUE(table) << error.Describe();
        EXPECT_EQ(table->Size(), 2u);
        // The assertion comes before the dereference, so a missing key ends this row instead of
        // dereferencing null.
        ASSERT_NE(table->Find("Yes"), nullptr);
        EXPECT_EQ(*table->Find("Yes"), "Ja");
        ASSERT_NE(table->Find("Name"), nullptr);
        EXPECT_EQ(*table->Find("Name"), "Stiftgr\xC3\xB6\xC3\x9F"
                                        "e \xF0\x9F\x96\x8A");
    }
}

TEST(StringsTable, SyntaxCommentsAndEscapes)
{
    // The first "a" = "b" lies inside a // comment, which runs to the end of the line. Comments
    // may sit between any tokens, and unquoted keys and values may contain '.', '-' and '/'. A key
    // followed directly by ';' maps to itself. A repeated key keeps its later value. Comment
    // markers inside quotes are plain text. Two \U escapes forming a high and a low surrogate
    // combine into one character.
    const std::string text =
        "// line comment \"a\" = \"b\";\n"
        "\"one\" /* between */ = /* and */ \"1\" /* here */ ;"
        "bare.key-2 = bare/value;\n"
        "\"esc\" = \"q\\\" b\\\\ n\\n t\\t r\\r s\\' u\\U00e9 p\\UD83D\\UDD8A\";\n"
        "\"solo\";\n"
        "\"1089:5\" = \"first\"; \"1089:5\" = \"second\";\n"
        "\"empty\" = \"\";\n"
        "\"has // and /* inside\" = \"x\";";
    SStringsError error;
    const auto table = CStringsTable::Parse(text, &error);
    ASSERT_TRUE(table) << error.Describe();
    struct Row
    {
        const char* key;
        const char* value;
    } rows[] = {
        {"one", "1"},
        {"bare.key-2", "bare/value"},
        {"esc", "q\" b\\ n\n t\t r\r s' u\xC3\xA9 p\xF0\x9F\x96\x8A"},
        {"solo", "solo"},
        {"1089:5", "second"},
        {"empty", ""},
        {"has // and /* inside", "x"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        ASSERT_NE(table->Find(row.key), nullptr);
        EXPECT_EQ(*table->Find(row.key), row.value);
    }
    // The text before the newline on the first line was a comment, so no "a" entry exists.
    EXPECT_EQ(table->Find("a"), nullptr);
    // Size equals the seven rows. The duplicate key counts once and the commented-out entry not at
    // all.
    EXPECT_EQ(table->Size(), std::size(rows));
}

// Empty input, a lone UTF-8 mark, a lone big-endian UTF-16 mark, and whitespace with comments all
// give empty tables, not refusals. Parse is called here without an error argument.
TEST(StringsTable, EmptyAndCommentOnlyFilesAreEmptyTables)
{
    for (const std::string& bytes : {std::string(), std::string("\xEF\xBB\xBF"),
                                     std::string("\xFE\xFF"), std::string("  /* c */ // d")})
    {
        SCOPED_TRACE(bytes);
        const auto table = CStringsTable::Parse(bytes);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Size(), 0u);
    }
}

TEST(StringsTable, RefusesBrokenFilesWithTheLineOfTheFault)
{
    struct Row
    {
        const char* name;
        std::string bytes;
        std::size_t line; // 0: a fault of the whole file
        const char* message;
    } rows[] = {
        {"value never ends", "\"a\" = \"b\";\n\"key\" = \"no end", 2, "never ends"},
        {"escape at the very end", "\"key\" = \"x\\", 1, "never ends"},
        {"key never ends", "\n\n\"key", 3, "never ends"},
        {"no semicolon", "\"a\" = \"b\"\n\"c\" = \"d\";", 2, "expected ';'"},
        {"no semicolon at the end", "\"a\" = \"b\"", 1, "expected ';'"},
        {"no value", "\"a\" = ;", 1, "a value"},
        {"nothing after equals", "\"a\" =", 1, "end of the file"},
        {"no equals", "\"a\" \"b\";", 1, "expected '=' or ';'"},
        {"stray character", "\"a\" = \"b\";\n}", 2, "expected a key"},
        {"comment never ends", "\"a\" = \"b\";\n/* open", 2, "comment"},
        {"unknown escape", "\"a\" = \"\\q\";", 1, "unknown escape"},
        {"short \\U", "\"a\" = \"\\U12\";", 1, "four hex digits"},
        {"\\U at the end", "\"a\" = \"\\U", 1, "four hex digits"},
        {"lone high surrogate escape", "\"a\" = \"\\UD800x\";", 1, "surrogate"},
        {"lone low surrogate escape", "\"a\" = \"\\UDC00\";", 1, "surrogate"},
        {"invalid UTF-8", "\"a\" = \"\xC3\x28\";", 0, "invalid UTF-8"},
        {"odd UTF-16", std::string("\xFE\xFF\x00\x22\x00", 5), 0, "odd number"},
        {"unpaired UTF-16 surrogate", std::string("\xFE\xFF\xD8\x00\x00\x22", 6), 0, "surrogate"},
        {"UTF-16 ending in a high surrogate", std::string("\xFF\xFE\x22\x00\x00\xD8", 6), 0,
         "surrogate"},
        {"little-endian without mark", Utf16("\"a\" = \"b\";", false, false), 1, "expected a key"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SStringsError error;
        // The error is filled even though Parse returns nothing. Its message is matched by
        // fragment, so the wording can grow around it.
        EXPECT_FALSE(CStringsTable::Parse(row.bytes, &error));
        EXPECT_EQ(error.line, row.line);
        EXPECT_NE(error.message.find(row.message), std::string::npos) << error.message;
    }
}

TEST(StringsTable, EveryTruncationOfAFileIsReadOrRefused)
{
    // Cutting a valid file anywhere must never read past the end of the bytes.
    const std::string text =
        "/* c */ \"k\\U00e9y\" = \"v\\\"al\\Ud83d\\udd8a\"; bare = \"x\"; // e\n";
    // For the UTF-16 forms, an odd cut size splits a unit and a cut between the two units of a
    // pair leaves a lone surrogate. Both must be refused cleanly.
    for (const std::string& whole : {text, Utf16(text, true, true), Utf16(text, false, true)})
        for (std::size_t size = 0; size <= whole.size(); ++size)
        {
            const std::string cut = whole.substr(0, size);
            SStringsError error;
            // A cut that still parses, such as one ending inside the trailing // comment, is
            // acceptable. Only a refusal has to explain itself.
            if (!CStringsTable::Parse(cut, &error))
            {
                EXPECT_FALSE(error.message.empty());
            }
        }
}

TEST(StringsTable, ReadsTheRealShippedFiles)
{
    // AbsentReason supplies the skip message when the shared test data folder is missing.
    if (!fs::is_directory(kRealFiles))
        GTEST_SKIP() << USharedTestData::AbsentReason(kRealFiles);
    struct Row
    {
        const char* file;
        std::size_t entries;
        const char* bundleName; // nullptr: the file has none
        const char* copyrightStart;
    } rows[] = {
        {"prefpane-a-English.strings", 1, nullptr, "Copyright \xC2\xA9 2008-2011"},
        {"prefpane-b-copyright-only.strings", 1, nullptr, "Copyright \xC2\xA9 2011"},
        {"prefpane-b-utf16le.strings", 3, "GPGPreferences", "Copyright \xC2\xA9 2011"},
        {"prefpane-b-utf8bom.strings", 3, "GPGPreferences", "Copyright \xC2\xA9 2014"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        SStringsError error;
        // Read loads the file at the path and parses it as Parse does, reporting through the same
        // error.
        const auto table = CStringsTable::Read(kRealFiles / row.file, &error);
        ASSERT_TRUE(table) << error.Describe();
        EXPECT_EQ(table->Size(), row.entries);
        const std::string* name = table->Find("CFBundleName");
        // Only files that have a bundle name are also required to have NSPrefPaneIconLabel.
        if (row.bundleName == nullptr)
            EXPECT_EQ(name, nullptr);
        else
        {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(*name, row.bundleName);
            ASSERT_NE(table->Find("NSPrefPaneIconLabel"), nullptr);
        }
        const std::string* copyright = table->Find("NSHumanReadableCopyright");
        ASSERT_NE(copyright, nullptr);
        EXPECT_TRUE(copyright->starts_with(row.copyrightStart)) << *copyright;
    }
}

TEST(StringsTable, ReadRefusesMissingFilesAndFoldersWithTheirName)
{
    // This folder exists in the source tree. Only the file named inside it is missing.
    const fs::path folder = fs::path(PENVIA_SOURCE_DIR) / "platform";
    SStringsError error;
    EXPECT_FALSE(CStringsTable::Read(folder / "no-such.strings", &error));
    // The description of a failed read must name the file, so a test log shows which file was
    // missing.
    EXPECT_NE(error.Describe().find("no-such.strings"), std::string::npos);
    // The same error object is reused, and only the refusal of a folder is checked.
    EXPECT_FALSE(CStringsTable::Read(folder, &error));
}

// LanguagesForLocale drops the codeset after '.' and the modifier after '@'. It then lists the
// full name, a script form for zh_TW and zh_CN, the bare language, and a known language's English
// name, ending with English and en. en_GB ends at "English" with no repeat. C, POSIX, empty and
// path-like text fall back to English only.
TEST(BundleLanguages, FollowTheLocale)
{
    using List = std::vector<std::string>;
    struct Row
    {
        const char* locale;
        List languages;
    } rows[] = {
        {"de_DE.UTF-8", {"de_DE", "de", "German", "English", "en"}},
        {"fr_CA.ISO-8859-1@euro", {"fr_CA", "fr", "French", "English", "en"}},
        {"ja", {"ja", "Japanese", "English", "en"}},
        {"zh_TW.UTF-8", {"zh_TW", "zh_Hant", "zh", "Chinese", "English", "en"}},
        {"zh_CN", {"zh_CN", "zh_Hans", "zh", "Chinese", "English", "en"}},
        {"eo", {"eo", "English", "en"}},
        {"en_GB.UTF-8", {"en_GB", "en", "English"}},
        {"C", {"English", "en"}},
        {"POSIX", {"English", "en"}},
        {"C.UTF-8", {"English", "en"}},
        {"", {"English", "en"}},
        {"../../etc", {"English", "en"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.locale);
        EXPECT_EQ(CBundle::LanguagesForLocale(row.locale), row.languages);
    }
}

/// A bundle in a temporary folder with language folders and locale variables of its own.
class BundleStrings : public ::testing::Test
{
protected:
    // SetUp builds a unique temporary bundle with an Info.plist so CBundle::Open can succeed. It
    // then saves and unsets the four locale variables, so every test starts from no locale,
    // whatever the environment says.
    void SetUp() override
    {
        // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/penvia-strings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mRoot = pattern;
        fs::create_directories(mRoot / "Contents" / "Resources");
        std::ofstream(mRoot / "Contents" / "Info.plist")
            << "<plist><dict><key>CFBundleIdentifier</key><string>com.kolvo.Test</string>"
            << "</dict></plist>";
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        {
            if (const char* value = std::getenv(variable))
                mSaved.emplace_back(variable, value);
            ::unsetenv(variable);
        }
    }
    // Every variable is unset first, so a value a test set does not survive when that variable was
    // unset before the test. Only then are the saved values restored.
    void TearDown() override
    {
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            ::unsetenv(variable);
        for (const auto& [variable, value] : mSaved)
            ::setenv(variable.c_str(), value.c_str(), 1);
        fs::remove_all(mRoot);
    }
    // The file is written in binary mode so UTF-16 bytes reach disk unchanged, at
    // Resources/<language>.lproj/<table>.strings.
    void WriteTable(const std::string& language, const std::string& table, const std::string& bytes)
    {
        const fs::path folder = mRoot / "Contents" / "Resources" / (language + ".lproj");
        fs::create_directories(folder);
        std::ofstream(folder / (table + ".strings"), std::ios::binary) << bytes;
    }
    // Tests open a new bundle after each change of the locale variables.
    CBundle Open() { return *CBundle::Open(mRoot); }

    fs::path mRoot;
    // These are the locale variables that were set before the test, with their values, for
    // TearDown to restore.
    std::vector<std::pair<std::string, std::string>> mSaved;
};

TEST_F(BundleStrings, UsesTheLocaleLanguageThenEnglishKeyByKey)
{
    // English has both keys, while German has only Yes, stored as big-endian UTF-16 with a mark.
    // This checks that lookup falls back key by key, not table by table.
    WriteTable("English", "Localizable", "\"Yes\" = \"Yes\"; \"No\" = \"No\";");
    WriteTable("German", "Localizable", Utf16("\"Yes\" = \"Ja\";", true, true));
    struct Row
    {
        const char* variable;
        const char* locale;
        const char* yes;
    } rows[] = {
        {"LANG", "de_DE.UTF-8", "Ja"},  {"LC_MESSAGES", "de_AT", "Ja"}, {"LC_ALL", "de", "Ja"},
        {"LANG", "fr_FR.UTF-8", "Yes"}, {"LANG", "C", "Yes"},           {nullptr, nullptr, "Yes"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.locale != nullptr ? row.locale : "no locale");
        // Each row sets only its own variable and unsets it afterwards. EXPECT, unlike ASSERT,
        // lets that cleanup run even when a check fails.
        if (row.variable != nullptr)
            ::setenv(row.variable, row.locale, 1);
        const CBundle bundle = Open();
        EXPECT_EQ(bundle.LocalizedString("Yes", "Localizable"), row.yes);
        // No is missing from German, so English answers it even while the German table is in use.
        EXPECT_EQ(bundle.LocalizedString("No", "Localizable"), "No"); // only in English
        // A key found in no table gives nullopt, not the key itself.
        EXPECT_EQ(bundle.LocalizedString("Maybe", "Localizable"), std::nullopt);
        if (row.variable != nullptr)
            ::unsetenv(row.variable);
    }
}

TEST_F(BundleStrings, LcAllOverridesLcMessagesOverridesLang)
{
    WriteTable("English", "Localizable", "\"Yes\" = \"Yes\";");
    WriteTable("de", "Localizable", "\"Yes\" = \"Ja\";");
    WriteTable("fr", "Localizable", "\"Yes\" = \"Oui\";");
    ::setenv("LANG", "fr_FR", 1);
    EXPECT_EQ(Open().LocalizedString("Yes", "Localizable"), "Oui");
    ::setenv("LC_MESSAGES", "de_DE", 1);
    EXPECT_EQ(Open().LocalizedString("Yes", "Localizable"), "Ja");
    ::setenv("LC_ALL", "C", 1);
    // LC_ALL=C means English, even though LC_MESSAGES and LANG still name other languages.
    EXPECT_EQ(Open().LocalizedString("Yes", "Localizable"), "Yes");
}

TEST_F(BundleStrings, LanguageListsLocalesInOrderWhileTheLocaleIsNotC)
{
    // Only English has Maybe, so the last check of every row is answered by English.
    WriteTable("English", "Localizable", "\"Yes\" = \"Yes\"; \"No\" = \"No\"; \"Maybe\" = \"Maybe\";");
    WriteTable("de", "Localizable", "\"Yes\" = \"Ja\";");
    WriteTable("fr", "Localizable", "\"Yes\" = \"Oui\"; \"No\" = \"Non\";");
    struct Row
    {
        const char* language;
        const char* lang;
        const char* yes;
        const char* no;
    } rows[] = {
        {"de:fr", "en_US.UTF-8", "Ja", "Non"}, // English only after every listed language
        {"fr_CA:de", "de_DE", "Oui", "Non"},
        {"en_GB:de", "de_DE", "Yes", "No"},   // English asked for first
        {"de:fr", "C", "Yes", "No"},          // a C locale is English, whatever LANGUAGE says
        {"", "fr_FR", "Oui", "Non"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.language) + " with " + row.lang);
        ::setenv("LANGUAGE", row.language, 1);
        ::setenv("LANG", row.lang, 1);
        const CBundle bundle = Open();
        EXPECT_EQ(bundle.LocalizedString("Yes", "Localizable"), row.yes);
        EXPECT_EQ(bundle.LocalizedString("No", "Localizable"), row.no);
        EXPECT_EQ(bundle.LocalizedString("Maybe", "Localizable"), "Maybe");
    }
}

// The German table lacks its final ';', so the whole file is refused. Even its Yes is unused, and
// English answers instead.
TEST_F(BundleStrings, BrokenTablesAndBadTableNamesCountAsMissing)
{
    ::setenv("LANG", "de_DE", 1);
    WriteTable("English", "Localizable", "\"Yes\" = \"Yes\";");
    WriteTable("de", "Localizable", "\"Yes\" = \"Ja\""); // no semicolon: refused whole
    WriteTable("English", "Devices", "\"Pen\" = \"Pen\";");
    const CBundle bundle = Open();
    EXPECT_EQ(bundle.LocalizedString("Yes", "Localizable"), "Yes");
    EXPECT_EQ(bundle.LocalizedString("Pen", "Devices"), "Pen");
    // Tables are separate by name: Pen exists in Devices but not in Localizable.
    EXPECT_EQ(bundle.LocalizedString("Pen", "Localizable"), std::nullopt);
    EXPECT_EQ(bundle.LocalizedString("Pen", "NoSuchTable"), std::nullopt);
    // A table name with path parts is rejected even though joining it to a language folder would
    // reach an existing file.
    EXPECT_EQ(bundle.LocalizedString("Pen", "../English.lproj/Devices"), std::nullopt);
    EXPECT_EQ(bundle.LocalizedString("Pen", ""), std::nullopt);
}
} // namespace
