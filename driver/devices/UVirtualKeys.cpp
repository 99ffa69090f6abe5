// Stored keystrokes and modifier sets turned into the key codes the virtual keyboard sends.
#include "driver/devices/UVirtualKeys.h"

#include <array>
#include <cstring>
#include <linux/input-event-codes.h>

namespace
{
using U = UVirtualKeys;

/// Linux key code by meta key code (the keyboard's virtual key numbering, on the usual
/// layout). The help key sits where PC keyboards have Insert, and the pane records Insert as
/// it, so it sends Insert. The keypad's Clear key is sent as Clear, not as the Num Lock that
/// shares its place, which would change the keypad's state.
constexpr std::array<std::uint16_t, 128> kLinuxKeys = {
    KEY_A,          // 0
    KEY_S,          // 1
    KEY_D,          // 2
    KEY_F,          // 3
    KEY_H,          // 4
    KEY_G,          // 5
    KEY_Z,          // 6
    KEY_X,          // 7
    KEY_C,          // 8
    KEY_V,          // 9
    KEY_102ND,      // 10: the extra key beside the left Shift
    KEY_B,          // 11
    KEY_Q,          // 12
    KEY_W,          // 13
    KEY_E,          // 14
    KEY_R,          // 15
    KEY_Y,          // 16
    KEY_T,          // 17
    KEY_1,          // 18
    KEY_2,          // 19
    KEY_3,          // 20
    KEY_4,          // 21
    KEY_6,          // 22
    KEY_5,          // 23
    KEY_EQUAL,      // 24
    KEY_9,          // 25
    KEY_7,          // 26
    KEY_MINUS,      // 27
    KEY_8,          // 28
    KEY_0,          // 29
    KEY_RIGHTBRACE, // 30
    KEY_O,          // 31
    KEY_U,          // 32
    KEY_LEFTBRACE,  // 33
    KEY_I,          // 34
    KEY_P,          // 35
    KEY_ENTER,      // 36: Return
    KEY_L,          // 37
    KEY_J,          // 38
    KEY_APOSTROPHE, // 39
    KEY_K,          // 40
    KEY_SEMICOLON,  // 41
    KEY_BACKSLASH,  // 42
    KEY_COMMA,      // 43
    KEY_SLASH,      // 44
    KEY_N,          // 45
    KEY_M,          // 46
    KEY_DOT,        // 47
    KEY_TAB,        // 48
    KEY_SPACE,      // 49
    KEY_GRAVE,      // 50
    KEY_BACKSPACE,  // 51
    0,              // 52
    KEY_ESC,        // 53
    KEY_RIGHTMETA,  // 54: right Command
    KEY_LEFTMETA,   // 55: Command
    KEY_LEFTSHIFT,  // 56
    KEY_CAPSLOCK,   // 57
    KEY_LEFTALT,    // 58: Option
    KEY_LEFTCTRL,   // 59
    KEY_RIGHTSHIFT, // 60
    KEY_RIGHTALT,   // 61: right Option
    KEY_RIGHTCTRL,  // 62
    0,              // 63: Fn, no key of its own
    KEY_F17,        // 64
    KEY_KPDOT,      // 65
    0,              // 66
    KEY_KPASTERISK, // 67
    0,              // 68
    KEY_KPPLUS,     // 69
    0,              // 70
    KEY_CLEAR,      // 71: keypad Clear
    KEY_VOLUMEUP,   // 72
    KEY_VOLUMEDOWN, // 73
    KEY_MUTE,       // 74
    KEY_KPSLASH,    // 75
    KEY_KPENTER,    // 76
    0,              // 77
    KEY_KPMINUS,    // 78
    KEY_F18,        // 79
    KEY_F19,        // 80
    KEY_KPEQUAL,    // 81
    KEY_KP0,        // 82
    KEY_KP1,        // 83
    KEY_KP2,        // 84
    KEY_KP3,        // 85
    KEY_KP4,        // 86
    KEY_KP5,        // 87
    KEY_KP6,        // 88
    KEY_KP7,        // 89
    KEY_F20,        // 90
    KEY_KP8,        // 91
    KEY_KP9,        // 92
    KEY_YEN,        // 93
    KEY_RO,         // 94
    KEY_KPJPCOMMA,  // 95
    KEY_F5,         // 96
    KEY_F6,         // 97
    KEY_F7,         // 98
    KEY_F3,         // 99
    KEY_F8,         // 100
    KEY_F9,         // 101
    0,              // 102
    KEY_F11,        // 103
    0,              // 104
    KEY_F13,        // 105
    KEY_F16,        // 106
    KEY_F14,        // 107
    0,              // 108
    KEY_F10,        // 109
    KEY_COMPOSE,    // 110: the menu key
    KEY_F12,        // 111
    0,              // 112
    KEY_F15,        // 113
    KEY_INSERT,     // 114: Help
    KEY_HOME,       // 115
    KEY_PAGEUP,     // 116
    KEY_DELETE,     // 117: forward Delete
    KEY_F4,         // 118
    KEY_END,        // 119
    KEY_F2,         // 120
    KEY_PAGEDOWN,   // 121
    KEY_F1,         // 122
    KEY_LEFT,       // 123
    KEY_RIGHT,      // 124
    KEY_DOWN,       // 125
    KEY_UP,         // 126
    0,              // 127
};

/// The key that types an ASCII character on the usual layout, and whether Shift goes with it.
struct SCharacterKey
{
    std::uint8_t keyCode = 0; ///< meta key code
    bool shift = false;
    bool known = false;
};

/// The meta key codes of the letters a to z.
constexpr std::uint8_t kLetterCodes[26] = {0,  11, 8,  2,  14, 3, 5,  4,  34, 38, 40, 37, 46,
                                           45, 31, 35, 12, 15, 1, 17, 32, 9,  13, 7,  16, 6};

/// The digit and punctuation keys of the main block: the character without Shift, the one
/// with it, and their key.
struct SSymbolKey
{
    char plain;
    char shifted;
    std::uint8_t keyCode;
};
constexpr SSymbolKey kSymbolKeys[] = {
    {'-', '_', 27}, {'=', '+', 24},  {'[', '{', 33}, {']', '}', 30}, {'\\', '|', 42},
    {';', ':', 41}, {'\'', '"', 39}, {',', '<', 43}, {'.', '>', 47}, {'/', '?', 44},
    {'`', '~', 50}, {'1', '!', 18},  {'2', '@', 19}, {'3', '#', 20}, {'4', '$', 21},
    {'5', '%', 23}, {'6', '^', 22},  {'7', '&', 26}, {'8', '*', 28}, {'9', '(', 25},
    {'0', ')', 29},
};

/// Control characters that name a key: space, tab, return and line feed, backspace, escape,
/// delete.
struct SControlKey
{
    char character;
    std::uint8_t keyCode;
};
constexpr SControlKey kControlKeys[] = {{' ', 49},  {'\t', 48}, {'\r', 36}, {'\n', 36},
                                        {'\b', 51}, {27, 53},   {127, 117}};

constexpr std::array<SCharacterKey, 128> MakeCharacterKeys()
{
    std::array<SCharacterKey, 128> keys{};
    for (int letter = 0; letter < 26; ++letter)
    {
        keys['a' + letter] = {kLetterCodes[letter], false, true};
        keys['A' + letter] = {kLetterCodes[letter], true, true};
    }
    for (const SSymbolKey& key : kSymbolKeys)
    {
        keys[static_cast<std::size_t>(key.plain)] = {key.keyCode, false, true};
        keys[static_cast<std::size_t>(key.shifted)] = {key.keyCode, true, true};
    }
    for (const SControlKey& key : kControlKeys)
        keys[static_cast<std::size_t>(key.character)] = {key.keyCode, false, true};
    return keys;
}
constexpr std::array<SCharacterKey, 128> kCharacterKeys = MakeCharacterKeys();

constexpr std::uint16_t kMetaModifiers =
    U::kModControl | U::kModShift | U::kModOption | U::kModCommand;
} // namespace

std::uint16_t UVirtualKeys::LinuxKeyOf(std::uint8_t keyCode)
{
    return keyCode < kLinuxKeys.size() ? kLinuxKeys[keyCode] : 0;
}

int UVirtualKeys::ModifierKeys(std::uint16_t bits, bool buttonModifiers,
                               std::uint16_t (&keys)[kMaxModifierKeys])
{
    struct SModifierKey
    {
        std::uint16_t bit;
        std::uint16_t key;
    };
    static constexpr SModifierKey kOrder[] = {{kModControl, KEY_LEFTCTRL},
                                              {kModShift, KEY_LEFTSHIFT},
                                              {kModOption, KEY_LEFTALT},
                                              {kModCommand, KEY_LEFTMETA},
                                              {kModCapsLock, KEY_CAPSLOCK}};
    if (!buttonModifiers)
        bits &= kMetaModifiers;
    int count = 0;
    for (const SModifierKey& modifier : kOrder)
        if ((bits & modifier.bit) != 0)
            keys[count++] = modifier.key;
    return count;
}

int UVirtualKeys::ParseKeystroke(std::string_view stored, SKeyPress (&out)[kMaxKeyPresses])
{
    int count = 0;
    for (std::size_t at = 0; at < 4 * kMaxKeyPresses && at + 4 <= stored.size(); at += 4)
    {
        std::uint16_t modifiers;
        std::memcpy(&modifiers, stored.data() + at, sizeof modifiers);
        const auto keyCode = static_cast<std::uint8_t>(stored[at + 2]);
        const auto character = static_cast<std::uint8_t>(stored[at + 3]);
        if (modifiers == 0 && keyCode == 0 && character == 0)
            break;
        modifiers &= kMetaModifiers;
        std::uint16_t key = 0;
        if (keyCode == 0 && character != 0)
        {
            // Key code 0 is the A key, or no key code at all: a character written by hand.
            if (character < kCharacterKeys.size() && kCharacterKeys[character].known)
            {
                const SCharacterKey& byCharacter = kCharacterKeys[character];
                key = LinuxKeyOf(byCharacter.keyCode);
                if (byCharacter.shift)
                    modifiers |= kModShift;
            }
        }
        else
        {
            key = LinuxKeyOf(keyCode);
            if (character >= 'A' && character <= 'Z')
                modifiers |= kModShift;
        }
        if (key != 0)
            out[count++] = {modifiers, key};
    }
    return count;
}
