// The string manager: keys, the order of the two tables, copying with cuts, keystroke names,
// and the texts the pane bundle ships.
#include "PrefPane/Source/Common/Xonly/CMacOSXStringManager.h"
#include "link/CObjectFactory.h"
#include "platform/bundle/CStringsTable.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <list>
#include <optional>
#include <utf8cpp/utf8.h>

namespace fs = std::filesystem;

namespace
{
// Each of these is unset for the fixture's life, so the host's locale cannot choose the language
// and lookups start from English.
const char* const kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

/// Sets a variable for the guard's life and restores what was there.
class StEnvironmentVariable
{
public:
    // The old value is saved before it is changed; a null value unsets the variable rather than
    // setting it empty.
    StEnvironmentVariable(const char* name, const char* value) : mName(name)
    {
        if (const char* previous = std::getenv(name))
            mPrevious = previous;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Guards on the same name must be destroyed newest first: a test's LANG guard restores
    // "unset", then the fixture's guard restores the host's value.
    ~StEnvironmentVariable()
    {
        if (mPrevious)
            ::setenv(mName, mPrevious->c_str(), 1);
        else
            ::unsetenv(mName);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* mName;
    std::optional<std::string> mPrevious;
};

/// A pane bundle in a temporary folder, found through $PENVIA_BUNDLE_PATH, in the English
/// locale; the string manager is made through the object factory as the pane makes it.
class StringManager : public ::testing::Test
{
protected:
    StringManager()
    {
        char pattern[] = "/tmp/penvia-pane-XXXXXX";
        // mkdtemp replaces the XXXXXX in pattern with a unique folder name, which becomes the
        // root.
        if (::mkdtemp(pattern) != nullptr)
            mRoot = pattern;
        // The bundle path is set before any manager exists; the manager is made later, in
        // Manager(), and reads it then.
        mBundlePath.emplace("PENVIA_BUNDLE_PATH", mRoot.c_str());
        for (const char* variable : kLocaleVariables)
            mLocale.emplace_back(variable, nullptr);
        const fs::path bundle = mRoot / "Penvia.prefPane" / "Contents";
        fs::create_directories(bundle / "Resources" / "English.lproj");
        // An Info.plist with only an identifier and a version is written beside the Resources
        // folder.
        std::ofstream(bundle / "Info.plist")
            << "<plist><dict><key>CFBundleIdentifier</key><string>com.kolvo.Penvia</string>"
            << "<key>CFBundleVersion</key><string>6.0.0</string></dict></plist>";
        // Both singletons are disposed so that the next manager is made through the factory for
        // this fixture's bundle and environment, not one left by an earlier test.
        CStringManager::DisposeInstance();
        CObjectFactory::DisposeInstance();
    }
    ~StringManager() override
    {
        CStringManager::DisposeInstance();
        CObjectFactory::DisposeInstance();
        // The singletons are disposed before the folder is removed.
        fs::remove_all(mRoot);
    }
    void WriteTable(const std::string& table, const std::string& text,
                    const std::string& language = "English")
    {
        const fs::path folder =
            mRoot / "Penvia.prefPane" / "Contents" / "Resources" / (language + ".lproj");
        fs::create_directories(folder);
        // Binary mode writes the text byte for byte, so multi-byte UTF-8 in a test table reaches
        // the file unchanged.
        std::ofstream(folder / (table + ".strings"), std::ios::binary) << text;
    }
    CMacOSXStringManager* Manager()
    {
        // A null manager is reported with EXPECT, since ASSERT cannot return from a function that
        // returns a value; each caller asserts again.
        CMacOSXStringManager* manager = CMacOSXStringManager::Instance();
        EXPECT_NE(manager, nullptr);
        return manager;
    }

    fs::path mRoot;
    std::optional<StEnvironmentVariable> mBundlePath;
    std::list<StEnvironmentVariable> mLocale;
};

// "Both" is in both tables and the default table wins; "S:1" has a default text equal to its key,
// so the Devices text is used; a key in neither table comes back as itself, and the empty key as
// empty.
TEST_F(StringManager, LooksInTheDefaultTableThenInDevices)
{
    WriteTable("Localizable",
               "\"1089:1\" = \"Click\"; \"Both\" = \"from default\"; \"S:1\" = \"S:1\";");
    WriteTable("Devices",
               "\"2400:1\" = \"Pen\"; \"Both\" = \"from devices\"; \"S:1\" = \"Stylus\";");
    CMacOSXStringManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    struct Row
    {
        const char* key;
        const char* text;
    } rows[] = {
        {"1089:1", "Click"},
        {"2400:1", "Pen"},
        {"Both", "from default"},
        {"S:1", "Stylus"}, // a default text that is its key: the device table's text
        {"1089:13", "1089:13"}, // in neither: the key itself
        {"", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(manager->GetCFString(row.key), row.text);
    }
    // The two-argument form joins table and index with a colon, "1089" and 1 making "1089:1"; a
    // null table gives nullopt.
    EXPECT_EQ(manager->GetCFString("1089", 1), "Click");
    EXPECT_EQ(manager->GetCFString(nullptr, 1), std::nullopt);

    char out[CStringManager::kStringBufferSize];
    ASSERT_EQ(manager->GetStringCopy("2400", 1, out), kNoErr);
    EXPECT_STREQ(out, "Pen");
    ASSERT_EQ(manager->GetStringCopy("1089", 13, out), kNoErr);
    EXPECT_STREQ(out, "1089:13");
    // 65535, the largest unsigned short, still forms the key "1089:65535", which is copied because
    // no text exists for it.
    ASSERT_EQ(manager->GetStringCopy("1089", 65535, out), kNoErr);
    EXPECT_STREQ(out, "1089:65535");

    // Where a caller has a fallback of its own, a missing text is none, not its key.
    EXPECT_EQ(manager->GetStringCopyIfAny("1089", 13, out), kErrNotFound);
    // On kErrNotFound the buffer is emptied, not left as it was.
    EXPECT_STREQ(out, "");
    ASSERT_EQ(manager->GetStringCopyIfAny("2400", 1, out), kNoErr);
    EXPECT_STREQ(out, "Pen");
}

TEST_F(StringManager, FollowsTheUsersLanguage)
{
    WriteTable("Localizable", "\"Yes\" = \"Yes\"; \"No\" = \"No\";");
    WriteTable("Localizable", "\"Yes\" = \"Ja\";", "German");
    WriteTable("Devices", "\"No\" = \"Nein\";", "German");
    // German Localizable gives "Ja" for "Yes"; German Localizable has no "No", so the English
    // "No", which equals its key, sends the lookup to Devices.
    StEnvironmentVariable language("LANG", "de_DE.UTF-8");
    CMacOSXStringManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCFString("Yes"), "Ja");
    // A default text that is only the key itself leaves the word to Devices, in whichever
    // language that has it.
    EXPECT_EQ(manager->GetCFString("No"), "Nein");
}

TEST_F(StringManager, WithoutTheBundleEveryTextIsItsKey)
{
    // The bundle is removed before the manager is first made, so it finds no tables at all.
    fs::remove_all(mRoot / "Penvia.prefPane");
    CMacOSXStringManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCFString("No driver error."), "No driver error.");
    char out[CStringManager::kStringBufferSize];
    ASSERT_EQ(manager->GetStringCopy("2102", 3, out), kNoErr);
    EXPECT_STREQ(out, "2102:3");
}

// Copies are cut to at most 255 bytes, and only between characters: 200 two-byte characters are
// 400 bytes, and 127 of them fit in 254; 70 four-byte characters fit 63 in 252; "x" and 63
// four-byte characters make 253, as a 64th would reach 257.
TEST_F(StringManager, CopiesWholeCharactersWithin255Bytes)
{
    auto repeat = [](std::string_view piece, std::size_t count)
    {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    struct Row
    {
        const char* name;
        std::string text;
        std::size_t bytes; // what is copied
    } rows[] = {
        {"300 ASCII", repeat("a", 300), 255},
        {"255 ASCII", repeat("b", 255), 255},
        {"200 two-byte", repeat("\xC3\xA9", 200), 254},
        {"100 three-byte", repeat("\xE2\x82\xAC", 100), 255},
        {"70 four-byte", repeat("\xF0\x9F\x96\x8A", 70), 252},
        {"one then four-byte", "x" + repeat("\xF0\x9F\x96\x8A", 70), 253},
        {"short", "Pen \xE2\x80\x93 tip", 11},
    };
    std::string table;
    for (std::size_t i = 0; i < std::size(rows); ++i)
        table += "\"7:" + std::to_string(i) + "\" = \"" + rows[i].text + "\";\n";
    WriteTable("Localizable", table);
    CMacOSXStringManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        // The buffer has one byte more than the manager is given and is filled with 'Z', so a
        // write past the allowed size shows in that last byte.
        char out[CStringManager::kStringBufferSize + 1];
        std::memset(out, 'Z', sizeof out);
        ASSERT_EQ(manager->GetStringCopy("7", static_cast<unsigned short>(i), out), kNoErr);
        ASSERT_EQ(std::strlen(out), rows[i].bytes);
        EXPECT_EQ(std::string_view(out), std::string_view(rows[i].text).substr(0, rows[i].bytes));
        // The copy must be valid UTF-8, so no character is split at the cut.
        EXPECT_TRUE(utf8::is_valid(out, out + rows[i].bytes));
        EXPECT_EQ(out[CStringManager::kStringBufferSize], 'Z'); // nothing past 256 bytes
    }
}

TEST_F(StringManager, RefusesEmptyTextsAndMissingBuffers)
{
    // 5:1 has an empty text and 5:2 a text whose first character is the escape \U0000; both are
    // refused with kErrMalformed.
    WriteTable("Localizable", "\"5:1\" = \"\"; \"5:2\" = \"\\U0000x\"; \"5:3\" = \"ok\";");
    CMacOSXStringManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    char out[CStringManager::kStringBufferSize] = "untouched";
    EXPECT_EQ(manager->GetStringCopy("5", 1, out), kErrMalformed);
    // A refused copy leaves the buffer as it was.
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(manager->GetStringCopy("5", 2, out), kErrMalformed);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(manager->GetStringCopy(nullptr, 1, out), kErrNotFound);
    EXPECT_STREQ(out, "untouched");
    // A null output buffer is refused before any lookup.
    EXPECT_EQ(manager->GetStringCopy("5", 3, nullptr), kErrMissingPointer);
}

/// A meta character: modifiers in native order, key code, character.
std::array<char, 4> Metachar(std::uint16_t modifiers, std::uint8_t keyCode, char character)
{
    // The bytes start zeroed; the two modifier bytes are in host byte order, then the key code,
    // then the character.
    std::array<char, 4> bytes{};
    std::memcpy(bytes.data(), &modifiers, sizeof modifiers);
    bytes[2] = static_cast<char>(keyCode);
    bytes[3] = character;
    return bytes;
}

// Indexes 0 to 30 of table 1250 each get "name N", so the text returned shows which index was
// chosen; only the exact combinations listed get their own index, and any other gives 7, as
// Command S, Command Shift s and Control s do.
TEST_F(StringManager, NamesKeystrokesByTheirKeyNumber)
{
    std::string table;
    for (int index = 0; index <= 30; ++index)
        table +=
            "\"1250:" + std::to_string(index) + "\" = \"name " + std::to_string(index) + "\";\n";
    WriteTable("Localizable", table);
    CMacOSXStringManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // Modifier bits as the manager reads them from the first two bytes.
    constexpr std::uint16_t kControl = 2, kShift = 4, kOption = 8, kCommand = 16;
    struct Row
    {
        const char* name;
        std::array<char, 4> metaChar;
        int index;
    } rows[] = {
        {"F9", Metachar(0, 101, 0), 25},
        {"F10", Metachar(0, 109, 0), 26},
        {"F11", Metachar(0, 103, 0), 27},
        {"F12", Metachar(0, 111, 0), 28},
        {"Command ]", Metachar(kCommand, 30, ']'), 8},
        {"Command [", Metachar(kCommand, 33, '['), 9},
        {"Command n", Metachar(kCommand, 45, 'n'), 10},
        {"Command o", Metachar(kCommand, 31, 'o'), 11},
        {"Command w", Metachar(kCommand, 13, 'w'), 12},
        {"Command s", Metachar(kCommand, 1, 's'), 13},
        {"Command p", Metachar(kCommand, 35, 'p'), 14},
        {"Command q", Metachar(kCommand, 12, 'q'), 15},
        {"Command x", Metachar(kCommand, 7, 'x'), 16},
        {"Command c", Metachar(kCommand, 8, 'c'), 17},
        {"Command v", Metachar(kCommand, 9, 'v'), 18},
        {"Command z", Metachar(kCommand, 6, 'z'), 19},
        {"Command r", Metachar(kCommand, 15, 'r'), 21},
        {"Command .", Metachar(kCommand, 47, '.'), 22},
        {"backspace", Metachar(0, 51, 8), 20},
        {"[", Metachar(0, 33, '['), 23},
        {"]", Metachar(0, 30, ']'), 24},
        {"Command S", Metachar(kCommand, 1, 'S'), 7},
        {"Command Shift s", Metachar(kCommand | kShift, 1, 's'), 7},
        {"Command Option c", Metachar(kCommand | kOption, 8, 'c'), 7},
        {"Control s", Metachar(kControl, 1, 's'), 7},
        {"Shift [", Metachar(kShift, 33, '['), 7},
        {"Command F9", Metachar(kCommand, 101, 0), 7},
        {"F9 key code with a character", Metachar(0, 101, 'e'), 7},
        {"high character", Metachar(kCommand, 0, static_cast<char>(0xA7)), 7},
        {"plain a", Metachar(0, 0, 'a'), 7},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        char out[CStringManager::kStringBufferSize] = {};
        ASSERT_EQ(manager->GetStringCopyForMetachar(row.metaChar.data(), "1250", out), kNoErr);
        EXPECT_EQ(std::string(out), "name " + std::to_string(row.index));
    }
    // The table asked for is the one used.
    char out[CStringManager::kStringBufferSize] = {};
    const auto commandS = Metachar(kCommand, 1, 's');
    // The same Command s gives index 13 in table 2000, which holds no texts, so the key "2000:13"
    // itself is copied.
    ASSERT_EQ(manager->GetStringCopyForMetachar(commandS.data(), "2000", out), kNoErr);
    EXPECT_STREQ(out, "2000:13");
    // An empty meta character names nothing.
    char untouched[CStringManager::kStringBufferSize] = "untouched";
    const auto empty = Metachar(0, 0, 0);
    // An all-zero meta character returns kNoErr without writing to the buffer; a null one gives
    // kErrMissingPointer.
    EXPECT_EQ(manager->GetStringCopyForMetachar(empty.data(), "1250", untouched), kNoErr);
    EXPECT_STREQ(untouched, "untouched");
    EXPECT_EQ(manager->GetStringCopyForMetachar(nullptr, "1250", untouched), kErrMissingPointer);
}

TEST_F(StringManager, IsMadeOnceThroughTheFactoryAndDisposed)
{
    CStringManager* first = CStringManager::Instance();
    ASSERT_NE(first, nullptr);
    // The base and derived Instance calls return the same object, which was made through the
    // factory.
    EXPECT_EQ(CMacOSXStringManager::Instance(), first);
    EXPECT_EQ(CStringManager::Instance(), first);
    CStringManager::DisposeInstance();
    // After disposal the next Instance call makes a new manager instead of returning null.
    EXPECT_NE(CStringManager::Instance(), nullptr);
}

/// The string tables the pane bundle ships, as written in the source tree.
const fs::path kShippedTables = fs::path(PENVIA_SOURCE_DIR) / "PrefPane" / "Resources";

TEST(ShippedStrings, EveryTableParses)
{
    std::size_t tables = 0;
    // Only folders ending in .lproj are read, and every file in each is read as a strings table.
    for (const auto& language : fs::directory_iterator(kShippedTables))
    {
        if (language.path().extension() != ".lproj")
            continue;
        for (const auto& file : fs::directory_iterator(language.path()))
        {
            SCOPED_TRACE(file.path().string());
            SStringsError error;
            // On failure the error filled by Read is printed to tell where the table broke.
            EXPECT_TRUE(CStringsTable::Read(file.path(), &error)) << error.Describe();
            ++tables;
        }
    }
    // At least three tables must be found, so a wrong or empty source path fails instead of
    // passing with nothing read.
    EXPECT_GE(tables, 3u);
}

TEST(ShippedStrings, EnglishHasTheTextsThePaneAsksFor)
{
    const auto localizable =
        CStringsTable::Read(kShippedTables / "English.lproj" / "Localizable.strings");
    const auto devices = CStringsTable::Read(kShippedTables / "English.lproj" / "Devices.strings");
    ASSERT_TRUE(localizable && devices);
    for (const char* key :
         {"No driver error.", "Version mismatch string.", "No compatible tablet string.",
          "Unsupported tablet string.", "Unsupported tablets string.", "Tablet with model",
          "Tablet list separator", "Tablet list last separator", "Unnamed tablet",
          "Unknown driver version", "No tablet chosen string.", "No manual string.",
          "Ink off title", "Ink off message", "Yes", "No", "Cancel"})
    {
        SCOPED_TRACE(key);
        const std::string* text = localizable->Find(key);
        ASSERT_NE(text, nullptr);
        // A key present with an empty text counts as missing.
        EXPECT_FALSE(text->empty());
    }
    // The titles of the function menus and the names of the common keystrokes.
    for (const char* key : {"1089:1", "1089:24", "1089:1000", "1250:7", "1250:13", "1250:28",
                            "1101:1", "1101:2", "3001:8", "3001:9"})
    {
        SCOPED_TRACE(key);
        EXPECT_NE(localizable->Find(key), nullptr);
    }
    // Every text is short enough to arrive whole through a 256-byte buffer.
    for (const auto* table : {&*localizable, &*devices})
        for (const auto& [key, text] : table->Entries())
        {
            SCOPED_TRACE(key);
            // 255 bytes is the most GetStringCopy copies whole, so a longer text would arrive cut.
            EXPECT_LE(text.size(), 255u);
        }
}

TEST(ShippedStrings, InfoPlistStringsIsUtf16WithTheNameWhereLabelsmithLooks)
{
    const fs::path file = kShippedTables / "English.lproj" / "InfoPlist.strings";
    std::ifstream stream(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(stream)),
                            std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    // The file must begin with the byte-order mark FE FF.
    EXPECT_EQ(bytes.substr(0, 2), "\xFE\xFF"); // UTF-16 big-endian with its mark
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                      static_cast<unsigned char>(bytes[i + 1]));
    EXPECT_NE(text.find(u"CFBundleName = \""), std::u16string::npos);
    // The same file must also be readable as a table with a non-empty CFBundleName.
    const auto table = CStringsTable::Read(file);
    ASSERT_TRUE(table);
    ASSERT_NE(table->Find("CFBundleName"), nullptr);
    EXPECT_FALSE(table->Find("CFBundleName")->empty());
}

TEST(ShippedStrings, TheBuiltBundleCarriesThem)
{
    const fs::path built = fs::path(PENVIA_BINARY_DIR) / "Penvia.prefPane" / "Contents" /
                           "Resources" / "English.lproj";
    for (const char* table : {"InfoPlist.strings", "Localizable.strings", "Devices.strings"})
    {
        SCOPED_TRACE(table);
        // The three tables must be copied into the built bundle's English folder.
        EXPECT_TRUE(fs::is_regular_file(built / table));
    }
    // The bundle path now names the build folder, which holds Penvia.prefPane, and LC_ALL set to C
    // stands in for the fixture-free locale.
    StEnvironmentVariable bundlePath("PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR);
    StEnvironmentVariable language("LC_ALL", "C");
    // This manager is made directly, not through Instance, so it reads the built bundle regardless
    // of any singleton.
    CMacOSXStringManager manager;
    const std::string text = manager.GetCFString("No driver error.");
    // A text differing from its key shows that a built table was really read.
    EXPECT_NE(text, "No driver error.");
    EXPECT_FALSE(text.empty());
}
} // namespace
