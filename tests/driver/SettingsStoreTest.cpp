// The settings store, profiles, preferences and key path text, in process.
#include "driver/CPreferencesCodec.h"
#include "driver/CSettingsStore.h"
#include "driver/UKeyPathText.h"
#include "link/ECommand.h"
#include "tests/driver/DriverTestSupport.h"

#include <cstdlib>
#include <filesystem>

namespace
{
// Fixture over one store built from a profile, the built-in default unless given, whose clock
// reads mNow, so a test moves time by assigning mNow before a request.
class SettingsStoreTest : public ::testing::Test
{
protected:
    explicit SettingsStoreTest(SDeviceProfile profile = CDeviceProfile::BuiltInDefault())
        : mStore(std::move(profile))
    {
        mStore.SetClock([this] { return mNow; });
    }
    // Resets all kKeySlots slots before copying the path, so the slots after the path stay in
    // their reset state and the store sees only the path's parts.
    OSErr16 Run(std::uint32_t command, const KeyPath& path, std::vector<std::uint8_t>& value)
    {
        OBJECT_KEY keys[kKeySlots];
        ResetObjectKey(keys, kKeySlots);
        std::copy(path.begin(), path.end(), keys);
        return mStore.Execute(command, keys, value);
    }
    // Reads size bytes into the low bytes of a zeroed 64-bit number and sign-extends from the top
    // byte: on a little-endian host, size 2 with bytes FE FF gives 0xFFFE, whose high bit is set,
    // so the OR with ~0 << 16 yields -2.
    std::int64_t Read(const KeyPath& path, std::size_t size)
    {
        std::vector<std::uint8_t> value(size);
        EXPECT_EQ(Run(kCmdGet, path, value), kNoErr);
        std::int64_t number = 0;
        std::memcpy(&number, value.data(), size);
        if (size < 8 && (value[size - 1] & 0x80))
            number |= ~std::int64_t{0} << (8 * size);
        return number;
    }
    // Sends only the low size bytes of number, as on a little-endian host, so -1 with size 2 goes
    // out as FF FF.
    OSErr16 Write(const KeyPath& path, std::int64_t number, std::size_t size)
    {
        std::vector<std::uint8_t> value(size);
        std::memcpy(value.data(), &number, size);
        return Run(kCmdSet, path, value);
    }

    // Declared before mStore, so it is initialized first; the clock lambda only reads it when the
    // store asks for the time.
    double mNow = 0;
    CSettingsStore mStore;
};

// Writing 0 starts the run at time 0; the test checks that the value only climbs with the clock,
// staying within 1..100 at 1 s and 101..200 at 2.5 s, and going past 200 by 10 s.
TEST_F(SettingsStoreTest, ACalibrationRunReportsItsProgressOverTime)
{
    const KeyPath progress = {K(2, 0), K(227)};
    ASSERT_EQ(Write(progress, 0, 2), kNoErr);
    mNow = 1.0;
    const std::int64_t first = Read(progress, 2);
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 100);
    mNow = 2.5;
    const std::int64_t second = Read(progress, 2);
    EXPECT_GT(second, 100);
    EXPECT_LE(second, 200);
    mNow = 10;
    EXPECT_GT(Read(progress, 2), 200) << "done";
}

TEST_F(SettingsStoreTest, TheScriptedToolMovesInAndOutOfProximity)
{
    // The default script: the pen for 2.5 s, a pause of 1 s, the mouse for 2 s, 0.5 s out.
    mNow = 0.2;
    // At 0.2 s the pen is in its first 2.5 s, so this reads 1; the position and pressure read here
    // must differ at 1.2 s.
    EXPECT_EQ(Read({K(2, 0), K(168, 1)}, 4), 1);
    const std::int64_t x1 = Read({K(2, 0), K(168, 6)}, 4);
    const std::int64_t pressure1 = Read({K(2, 0), K(168, 8)}, 2);
    mNow = 1.2;
    EXPECT_NE(Read({K(2, 0), K(168, 6)}, 4), x1);
    EXPECT_NE(Read({K(2, 0), K(168, 8)}, 2), pressure1);
    EXPECT_EQ(Read({K(2, 0), K(190, 5)}, 4), kPenSerial);
    mNow = 3.0;
    // At 3.0 s the script is in its 1 s pause, from 2.5 to 3.5 s, so this reads 0 while K(203)
    // still names the pen.
    EXPECT_EQ(Read({K(2, 0), K(168, 1)}, 4), 0);
    EXPECT_EQ(Read({K(2, 0), K(203)}, 2), 0) << "the pen was the last tool";
    mNow = 4.0;
    // At 4.0 s the mouse is in its window, from 3.5 to 5.5 s.
    EXPECT_EQ(Read({K(2, 0), K(190, 5)}, 4), kMouseSerial);
    EXPECT_EQ(Read({K(2, 0), K(203)}, 2), 1);
    mNow = 6.1;
    // One cycle is 2.5 + 1 + 2 + 0.5 = 6 s, so 6.1 s is 0.1 s into the next cycle and the pen is
    // in again.
    EXPECT_EQ(Read({K(2, 0), K(168, 1)}, 4), 1) << "the script loops";
}

TEST_F(SettingsStoreTest, AToolWhoseRecordWasDeletedIsKnownAgainWhenUsed)
{
    // The count is read after record 0 is dropped; the pen coming into proximity must then be
    // given a new record at exactly that index, and that record must carry the pen's serial.
    ASSERT_EQ(Write({K(2, 0), K(4, 0), K(172)}, 0, 1), kNoErr);
    const std::int64_t used = Read({K(2, 0), K(28, 4)}, 2);
    mNow = 0.5; // the pen is in proximity
    const std::int64_t current = Read({K(2, 0), K(203)}, 2);
    EXPECT_EQ(current, used) << "a new record for the pen";
    EXPECT_EQ(Read({K(2, 0), K(4, static_cast<std::uint32_t>(current)), K(38)}, 4), kPenSerial);
}

TEST_F(SettingsStoreTest, PreferencesRoundTripEverythingUsersChanged)
{
    ASSERT_EQ(Write({K(2, 0), K(4, 0), K(11, 3), K(41)}, 8, 4), kNoErr);
    ASSERT_EQ(Write({K(16), K(262)}, 1, 4), kNoErr);
    std::vector<std::uint8_t> index(2);
    // The same two-byte buffer serves both creates, and the twelve record bytes are sent as they
    // stand.
    ASSERT_EQ(Run(kCmdCreate, {K(18), K(142)}, index), kNoErr);
    ASSERT_EQ(Write({K(18), K(9, 3), K(116)}, 99, 4), kNoErr);
    std::vector<std::uint8_t> record = {3, 0, 1, 0, 0x2e, 0xca, 0xc4, 0x04, 99, 0, 0, 0};
    ASSERT_EQ(Run(kCmdCreate, {K(2, 0), K(173)}, record), kNoErr);
    ASSERT_EQ(Run(kCmdCreate, {K(2, 0), K(7, 0), K(159)}, index), kNoErr);
    ASSERT_EQ(Write({K(2, 0), K(7, 0), K(8, 5), K(41)}, 3, 4), kNoErr);
    ASSERT_EQ(Write({K(2, 0), K(12), K(5, 0, kAddrByID), K(2), K(5), K(19, kPenSerial, kAddrByID),
                     K(19, 1), K(21, 2), K(135)},
                    1, 1),
              kNoErr);
    // The first encode is the reference: the text is decoded into a fresh store and encoded again,
    // and the two texts must be equal, so nothing a user set is lost, added or reordered.
    std::string saved, error;
    ASSERT_TRUE(CPreferencesCodec::Encode(mStore, saved, error)) << error;

    CSettingsStore restored(CDeviceProfile::BuiltInDefault());
    std::vector<std::string> warnings;
    ASSERT_TRUE(CPreferencesCodec::Decode(saved, restored, error, warnings)) << error;
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    std::string again;
    ASSERT_TRUE(CPreferencesCodec::Encode(restored, again, error)) << error;
    EXPECT_EQ(again, saved);
}

TEST(PreferencesCodec, DocumentsThatAreNotPreferencesAreRefused)
{
    // Each reason only has to appear somewhere in the error, and the decode must report failure.
    const std::pair<const char*, const char*> rows[] = {
        {"", "not valid JSON"},
        {"{\"format\": \"tabletdriver-preferences\", \"version\": 1", "not valid JSON"},
        {"[1, 2]", "not valid JSON"},
        {"{\"format\": \"something else\", \"version\": 1}", "not a preferences document"},
        {"{\"format\": \"tabletdriver-preferences\", \"version\": 99}", "newer driver"},
    };
    for (const auto& [text, reason] : rows)
    {
        SCOPED_TRACE(text);
        CSettingsStore store(CDeviceProfile::BuiltInDefault());
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_FALSE(CPreferencesCodec::Decode(text, store, error, warnings));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(DeviceProfile, TheShippedProfilesParseAndServeWhatTheyDescribe)
{
    const std::string folder = PENVIA_SOURCE_DIR "/driver/profiles/";
    struct SRow
    {
        const char* file;
        std::size_t tablets;
        KeyPath mustRead;
        std::size_t size;
    };
    // Each row names a path that the file's own content is expected to serve, so a successful Get
    // shows that the profile's parts were built into the store.
    const SRow rows[] = {
        {"screen-tablet.json",
         1,
         {K(2, 0), K(12), K(5, 0, kAddrMode5), K(19, 0, kAddrMode5), K(21, 2), K(274)},
         2},
        {"five-buttons-ring.json",
         1,
         {K(2, 0), K(23, 0, kAddrByKind), K(24, 2, kAddrByKind), K(11, 5, kAddrByKind), K(11, 3),
          K(41, 13)},
         4},
        {"five-buttons-ring.json",
         1,
         {K(2, 0), K(23, 0, kAddrByKind), K(24, 1, kAddrByKind), K(23, 0, kAddrMode5), K(250)},
         2},
        {"five-buttons-ring.json", 1, {K(2, 0), K(3), K(52)}, 4},
        {"five-buttons-ring.json", 1, {K(2, 0), K(4, 2), K(11, 16), K(41)}, 4},
        {"two-tablets.json", 2, {K(2, 1), K(23, 0, kAddrByKind), K(146)}, 2},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.file);
        SDeviceProfile profile;
        std::string error;
        ASSERT_TRUE(CDeviceProfile::Load(folder + row.file, profile, error)) << error;
        EXPECT_EQ(profile.tablets.size(), row.tablets);
        CSettingsStore store(profile);
        OBJECT_KEY keys[kKeySlots];
        ResetObjectKey(keys, kKeySlots);
        std::copy(row.mustRead.begin(), row.mustRead.end(), keys);
        std::vector<std::uint8_t> value(row.size);
        EXPECT_EQ(store.Execute(kCmdGet, keys, value), kNoErr);
    }
    // The built-in text is parsed directly as well, since BuiltInDefault alone does not report an
    // error.
    std::string error;
    SDeviceProfile builtIn;
    EXPECT_TRUE(CDeviceProfile::Parse(CDeviceProfile::BuiltInDefaultText(), builtIn, error))
        << error;
}

TEST(DeviceProfile, MistakesAreNamedWithWhereTheyAre)
{
    // Each reason is matched as a substring, so a row checks both the message and, where given,
    // the dotted location of the faulty entry.
    const std::pair<const char*, const char*> rows[] = {
        {"{", "not a JSON object"},
        {R"({"driverVersion": "4.0.0"})", "major version 5 or 6"},
        {R"({"tablets": [{"tools": [{"type": 999}]}]})", "profile.tablets[0].tools[0].type"},
        {R"({"tablets": [{"size": [0, 10]}]})", "must be positive"},
        {R"({"tablets": [{"script": [{"tool": 2}]}]})", "names a tool"},
        {R"({"tablets": [{"tools": [{"functions": {"x": 1}}]}]})", "bad button index"},
        {R"({"tablets": [{"popupMenu": [{"keystroke": "hyper+q"}]}]})", "not a keystroke"},
        {R"({"tablets": [{"applicationSettings": [{"application": "Nope"}]}]})",
         "unknown application"},
    };
    for (const auto& [text, reason] : rows)
    {
        SCOPED_TRACE(text);
        SDeviceProfile profile;
        std::string error;
        EXPECT_FALSE(CDeviceProfile::Parse(text, profile, error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(KeyPathText, ParsesNamesSelectorsAndModes)
{
    struct SRow
    {
        const char* text;
        const char* formatted; ///< nullptr: refused
    };
    // One past kMaxParameterId, the first identifier that must be refused.
    const std::string pastTheLast = std::to_string(kMaxParameterId + 1);
    // Rows with a null formatted text must fail to parse; the other rows must format back to the
    // given text, which shows names replaced by numbers and hexadecimal selectors in decimal.
    const SRow rows[] = {
        {"/", "/"},
        {"tablet:0/29", "/2/29"},
        {"tablet:1/record:3/part:2/104:16", "/2:1/4:3/11:2/104:16"},
        {"2/12/5:0x4d2@id/19:7@id/19:1", "/2/12/5:1234@id/19:7@id/19:1"},
        {"2/12/5@m5/19@m5", "/2/12/5@m5/19@m5"},
        {"controls:7@kind/area:1@kind", "/23:7@kind/24:1@kind"},
        {pastTheLast.c_str(), nullptr},
        {"0", nullptr},
        {"2//29", nullptr},
        {"2:-1", nullptr},
        {"2:010/29", "/2:10/29"}, // a leading zero is not octal
        {"2:08", "/2:8"},
        {"2@sideways", nullptr},
        {"1/2/3/4/5/6/7/8/9/10", nullptr},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.text);
        OBJECT_KEY keys[kKeySlots];
        std::string error;
        const bool parsed = UKeyPathText::Parse(row.text, keys, error);
        EXPECT_EQ(parsed, row.formatted != nullptr) << error;
        // Formatting is checked only when the parse succeeded and a text is expected, so an
        // unexpected success is reported above without comparing against a null text.
        if (parsed && row.formatted != nullptr)
        {
            EXPECT_EQ(UKeyPathText::Format(keys), row.formatted);
        }
    }
}
} // namespace
