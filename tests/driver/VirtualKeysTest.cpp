// Stored keystrokes and modifier sets turned into the keys the virtual keyboard sends.
#include "driver/CDeviceProfile.h"
#include "driver/devices/UVirtualKeys.h"

#include <cstring>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <string>
#include <vector>

namespace
{
/// One stored meta character: modifiers in native order, key code, character.
std::string Meta(std::uint16_t modifiers, std::uint8_t keyCode, char character)
{
    // Four bytes: the 16-bit modifiers copied in the machine's own byte order, then the key code,
    // then the character. Meta(0, 36, 13) gives two zero bytes, 36 and 13.
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &modifiers, sizeof modifiers);
    bytes[2] = static_cast<char>(keyCode);
    bytes[3] = character;
    return bytes;
}

// Fills a fixed array of kMaxKeyPresses and keeps the first count entries, so ParseKeystroke's
// count must stay within that bound.
std::vector<SKeyPress> Parse(std::string_view stored)
{
    SKeyPress presses[UVirtualKeys::kMaxKeyPresses];
    const int count = UVirtualKeys::ParseKeystroke(stored, presses);
    return std::vector<SKeyPress>(presses, presses + count);
}

// Same pattern as Parse, with at most kMaxModifierKeys keys written.
std::vector<std::uint16_t> Modifiers(std::uint16_t bits, bool buttonModifiers)
{
    std::uint16_t keys[UVirtualKeys::kMaxModifierKeys];
    const int count = UVirtualKeys::ModifierKeys(bits, buttonModifiers, keys);
    return std::vector<std::uint16_t>(keys, keys + count);
}

// Short names for the modifier bits used in the cases below.
constexpr std::uint16_t kControl = UVirtualKeys::kModControl;
constexpr std::uint16_t kShift = UVirtualKeys::kModShift;
constexpr std::uint16_t kOption = UVirtualKeys::kModOption;
constexpr std::uint16_t kCommand = UVirtualKeys::kModCommand;
} // namespace

TEST(VirtualKeysTest, KeyCodesGiveTheirLinuxKeys)
{
    struct SCase
    {
        std::uint8_t keyCode;
        std::uint16_t key;
    };
    // clang-format off
    const SCase cases[] = {
        // Letters and digits, which the layout does not number in order.
        {0, KEY_A}, {11, KEY_B}, {6, KEY_Z}, {16, KEY_Y}, {12, KEY_Q}, {46, KEY_M},
        {29, KEY_0}, {18, KEY_1}, {22, KEY_6}, {23, KEY_5}, {25, KEY_9}, {28, KEY_8},
        // Function keys.
        {122, KEY_F1}, {120, KEY_F2}, {101, KEY_F9}, {109, KEY_F10}, {111, KEY_F12},
        {105, KEY_F13}, {64, KEY_F17}, {90, KEY_F20},
        // The keypad.
        {82, KEY_KP0}, {91, KEY_KP8}, {92, KEY_KP9}, {65, KEY_KPDOT}, {67, KEY_KPASTERISK},
        {69, KEY_KPPLUS}, {75, KEY_KPSLASH}, {78, KEY_KPMINUS}, {81, KEY_KPEQUAL},
        {76, KEY_KPENTER}, {71, KEY_CLEAR},
        // Named keys.
        {123, KEY_LEFT}, {124, KEY_RIGHT}, {125, KEY_DOWN}, {126, KEY_UP}, {36, KEY_ENTER},
        {53, KEY_ESC}, {48, KEY_TAB}, {49, KEY_SPACE}, {51, KEY_BACKSPACE}, {117, KEY_DELETE},
        {114, KEY_INSERT}, {115, KEY_HOME}, {119, KEY_END}, {116, KEY_PAGEUP},
        {121, KEY_PAGEDOWN},
        // Punctuation.
        {27, KEY_MINUS}, {24, KEY_EQUAL}, {33, KEY_LEFTBRACE}, {30, KEY_RIGHTBRACE},
        {42, KEY_BACKSLASH}, {41, KEY_SEMICOLON}, {39, KEY_APOSTROPHE}, {43, KEY_COMMA},
        {47, KEY_DOT}, {44, KEY_SLASH}, {50, KEY_GRAVE},
        // The modifier keys' own codes.
        {55, KEY_LEFTMETA}, {56, KEY_LEFTSHIFT}, {57, KEY_CAPSLOCK}, {58, KEY_LEFTALT},
        {59, KEY_LEFTCTRL},
        // Codes that name no key.
        {52, 0}, {63, 0}, {127, 0}, {128, 0}, {255, 0},
    };
    // clang-format on
    for (const SCase& c : cases)
    {
        SCOPED_TRACE("key code " + std::to_string(c.keyCode));
        EXPECT_EQ(UVirtualKeys::LinuxKeyOf(c.keyCode), c.key);
    }
}

TEST(VirtualKeysTest, EveryCodeTheKeystrokeEditorRecordsHasAKey)
{
    // The codes the pane's keystroke editor stores: letters, digits, keypad, F1 to F20,
    // punctuation and the named keys.
    const std::uint8_t recorded[] = {
        0,  11, 8,   2,   14,  3,   5,   4,   34,  38,  40,  37,  46,  45,  31, 35,  12,
        15, 1,  17,  32,  9,   13,  7,   16,  6,   29,  18,  19,  20,  21,  23, 22,  26,
        28, 25, 82,  83,  84,  85,  86,  87,  88,  89,  91,  92,  122, 120, 99, 118, 96,
        97, 98, 100, 101, 109, 103, 111, 105, 107, 113, 106, 64,  79,  80,  90, 49,  27,
        24, 33, 30,  42,  41,  39,  43,  47,  44,  50,  65,  67,  69,  75,  78, 81,  36,
        76, 48, 51,  53,  71,  114, 115, 119, 116, 121, 117, 123, 124, 125, 126};
    for (const std::uint8_t code : recorded)
        EXPECT_NE(UVirtualKeys::LinuxKeyOf(code), 0) << "key code " << int(code);
}

// Only codes 0 to 127 are walked. codeOfKey is indexed by the key, so every key LinuxKeyOf returns
// must be at most KEY_MAX.
TEST(VirtualKeysTest, EveryKeyIsNamedByOneCodeOnly)
{
    // Two codes for one key would mean a slip in the table.
    std::vector<int> codeOfKey(KEY_MAX + 1, -1);
    for (int code = 0; code < 128; ++code)
    {
        const std::uint16_t key = UVirtualKeys::LinuxKeyOf(static_cast<std::uint8_t>(code));
        if (key == 0)
            continue;
        SCOPED_TRACE("key code " + std::to_string(code));
        EXPECT_EQ(codeOfKey[key], -1) << "also key code " << codeOfKey[key];
        codeOfKey[key] = code;
    }
}

// Keys always come in the order Control, Shift, Alt, Meta. In the button form, bit 32 adds Caps
// Lock last and bit 1 gives no key. In the meta form neither bit gives a key, and nor does 0x100.
TEST(VirtualKeysTest, ModifierBitsGiveKeysInAFixedOrder)
{
    struct SCase
    {
        const char* name;
        std::uint16_t bits;
        bool buttonModifiers;
        std::vector<std::uint16_t> keys;
    };
    const SCase cases[] = {
        {"none", 0, false, {}},
        {"all of a meta character",
         kCommand | kOption | kShift | kControl,
         false,
         {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_LEFTMETA}},
        {"meta bits outside the four", 1 | 32 | 0x100 | kShift, false, {KEY_LEFTSHIFT}},
        {"button: Caps Lock last",
         32 | kCommand | kControl,
         true,
         {KEY_LEFTCTRL, KEY_LEFTMETA, KEY_CAPSLOCK}},
        {"button: Fn has no key", 1, true, {}},
        {"button: every bit",
         0xFFFF,
         true,
         {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_LEFTMETA, KEY_CAPSLOCK}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Modifiers(c.bits, c.buttonModifiers), c.keys);
    }
}

TEST(VirtualKeysTest, RecordedKeystrokesParseToKeyPresses)
{
    struct SCase
    {
        const char* name;
        std::string stored;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> presses; // modifiers, key
    };
    // The terminator is four zero bytes: no modifiers, code 0 and a zero character.
    const std::string terminator(4, '\0');
    // Meta(kControl, 0, '\0') is not the terminator because its modifiers are nonzero, so it still
    // gives Control with A. A capital letter with no modifiers gains Shift. A code with no key
    // drops its modifiers with it, and trailing bytes short of four are ignored.
    const SCase cases[] = {
        {"ctrl+shift+z as the editor records it",
         Meta(kControl | kShift, 6, 'z') + terminator,
         {{kControl | kShift, KEY_Z}}},
        {"a two-key sequence",
         Meta(kCommand, 8, 'c') + Meta(0, 101, 10) + terminator,
         {{kCommand, KEY_C}, {0, KEY_F9}}},
        {"Shift with a letter is held as the capital",
         Meta(0, 0, 'A') + Meta(0, 11, 'B'),
         {{kShift, KEY_A}, {kShift, KEY_B}}},
        {"the A key with its own code",
         Meta(kOption, 0, 'a') + Meta(kControl, 0, '\0'),
         {{kOption, KEY_A}, {kControl, KEY_A}}},
        {"empty", terminator, {}},
        {"no bytes at all", "", {}},
        {"nothing after the terminator counts",
         Meta(0, 36, 13) + terminator + Meta(0, 53, 27),
         {{0, KEY_ENTER}}},
        {"codes without a key are skipped",
         Meta(kControl, 52, 'x') + Meta(0, 126, 30),
         {{0, KEY_UP}}},
        {"a meta character cut short is none",
         Meta(0, 123, 28) + std::string("\0\0", 2),
         {{0, KEY_LEFT}}},
        {"unknown modifier bits are dropped",
         Meta(0x8001 | kShift, 49, ' '),
         {{kShift, KEY_SPACE}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::uint16_t, std::uint16_t>> presses;
        for (const SKeyPress& press : Parse(c.stored))
            presses.emplace_back(press.modifiers, press.key);
        EXPECT_EQ(presses, c.presses);
    }
}

// CDeviceProfile::ParseKeystroke first turns the text into stored meta characters, and Parse then
// reads those the same way it reads recorded ones. A capital letter or a shifted symbol yields
// Shift, and #101 gives a key code directly.
TEST(VirtualKeysTest, KeystrokesWrittenByHandParseByTheirCharacters)
{
    // Profiles and tabletctl write "ctrl+shift+z": characters without key codes.
    struct SCase
    {
        const char* text;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> presses;
    };
    const SCase cases[] = {
        {"ctrl+shift+z", {{kControl | kShift, KEY_Z}}},
        {"ctrl+c ctrl+v", {{kControl, KEY_C}, {kControl, KEY_V}}},
        {"Z ! 7 ?", {{kShift, KEY_Z}, {kShift, KEY_1}, {0, KEY_7}, {kShift, KEY_SLASH}}},
        {"cmd+#101", {{kCommand, KEY_F9}}},
        {"#0:#233 x", {{0, KEY_X}}}, // a character beyond ASCII names no key
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string meta;
        std::string problem;
        ASSERT_TRUE(CDeviceProfile::ParseKeystroke(c.text, meta, &problem)) << problem;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> presses;
        for (const SKeyPress& press : Parse(meta))
            presses.emplace_back(press.modifiers, press.key);
        EXPECT_EQ(presses, c.presses);
    }
}

// There are 64 presses alternating codes 124 and 125, so the first is Right and the last, at odd
// index 63, is Down.
TEST(VirtualKeysTest, SixtyFourKeysWithoutTerminatorAreAllRead)
{
    std::string stored;
    for (int i = 0; i < UVirtualKeys::kMaxKeyPresses; ++i)
        stored += Meta(0, i % 2 == 0 ? 124 : 125, 29);
    // Bytes past the 64th meta character are no part of the string.
    const std::string beyond = stored + Meta(0, 53, 27);
    // The copy with an Escape after the 64th press must parse the same, so nothing past
    // kMaxKeyPresses is read.
    for (const std::string& bytes : {stored, beyond})
    {
        const std::vector<SKeyPress> presses = Parse(bytes);
        ASSERT_EQ(presses.size(), 64u);
        EXPECT_EQ(presses.front().key, KEY_RIGHT);
        EXPECT_EQ(presses.back().key, KEY_DOWN);
    }
}
