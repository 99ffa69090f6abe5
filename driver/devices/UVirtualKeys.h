// Stored keystrokes and modifier sets turned into the key codes the virtual keyboard sends.
#pragma once

#include <cstdint>
#include <string_view>

/// One key press of a stored keystroke: the modifier bits held with it (meta-string bits:
/// 2 Control, 4 Shift, 8 Option, 16 Command) and the Linux key code of the key.
struct SKeyPress
{
    std::uint16_t modifiers;
    std::uint16_t key;
};

/// Translates the keyboard's virtual key codes that meta strings carry into Linux input event
/// codes (KEY_*), and modifier bit sets into the modifier keys to hold. Plain code without I/O
/// or allocation, so that the press of a button can call it for every keystroke.
class UVirtualKeys
{
public:
    using SKeyPress = ::SKeyPress;

    /// Modifier bits of meta characters and of a button's modifier setting.
    static constexpr std::uint16_t kModFunction = 1; ///< button setting only; no key here
    static constexpr std::uint16_t kModControl = 2;
    static constexpr std::uint16_t kModShift = 4;
    static constexpr std::uint16_t kModOption = 8;
    static constexpr std::uint16_t kModCommand = 16;
    static constexpr std::uint16_t kModCapsLock = 32; ///< button setting only

    /// Meta characters in a stored keystroke, and modifier keys one set can hold.
    static constexpr int kMaxKeyPresses = 64;
    static constexpr int kMaxModifierKeys = 6;

    /// The Linux key code of a meta key code; 0 for a code that names no key.
    static std::uint16_t LinuxKeyOf(std::uint8_t keyCode);

    /// Writes the keys to hold for the modifier bits, in the order Control, Shift, Alt, Super,
    /// Caps Lock, and returns how many. buttonModifiers: the bits are a button's modifier
    /// setting (where 32 is Caps Lock and 1 the Fn key, which has no key here); otherwise they
    /// are a meta character's, where only Control, Shift, Option and Command count.
    static int ModifierKeys(std::uint16_t bits, bool buttonModifiers,
                            std::uint16_t (&keys)[kMaxModifierKeys]);

    /// Reads a stored meta string (4 bytes a meta character: modifiers in native order, key
    /// code, character) up to its all-zero terminator or 64 meta characters, and writes one key
    /// press per meta character that names a key; returns how many. A meta character without a
    /// key code (key code 0 with a character other than a) is taken by its character, as the
    /// keystrokes written by hand hold them ("ctrl+z"); a capital letter adds Shift, as the
    /// keystroke editor records Shift with a letter as the capital alone.
    static int ParseKeystroke(std::string_view stored, SKeyPress (&out)[kMaxKeyPresses]);
};
