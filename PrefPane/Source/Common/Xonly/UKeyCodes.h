// Key codes of meta strings: from Qt's key events, and the names the editor shows for them.
#pragma once

#include <QString>
#include <Qt>
#include <cstdint>

/// The keyboard's virtual key codes that meta strings carry, on the usual 105-key layout, and
/// the character each key gives with no modifier held. Qt reports a key by its meaning (Shift+1
/// is Key_Exclam); the table takes it back to the key that was pressed.
class UKeyCodes
{
public:
    /// Key codes the editor and the special keystrokes name.
    enum : std::uint8_t
    {
        kKeyA = 0,
        kKeyD = 2,
        kKey3 = 20,
        kKey4 = 21,
        kKeyReturn = 36,
        kKeyTab = 48,
        kKeySpace = 49,
        kKeyGrave = 50,
        kKeyBackspace = 51,
        kKeyEscape = 53,
        kKeyCommand = 55,
        kKeyKeypadClear = 71,
        kKeyKeypadEnter = 76,
        kKeyHelp = 114,
        kKeyHome = 115,
        kKeyPageUp = 116,
        kKeyForwardDelete = 117,
        kKeyEnd = 119,
        kKeyPageDown = 121,
        kKeyLeft = 123,
        kKeyRight = 124,
        kKeyDown = 125,
        kKeyUp = 126,
    };
    /// The character the function keys carry.
    static constexpr std::uint8_t kFunctionKeyCharacter = 10;

    /// A pressed key as a meta string holds it.
    struct SKey
    {
        std::uint8_t keyCode = 0;
        std::uint8_t character = 0; ///< with no modifier held; 0 for none
    };

    /// The key of a Qt key press; false for keys that are no key press of their own (the
    /// modifier keys alone) or that the table does not know. keypad: the event came from the
    /// keypad (Qt::KeypadModifier).
    static bool FromQtKey(int qtKey, bool keypad, SKey& key);

    /// Whether the Qt key is a modifier or lock key, which is no key press of its own.
    static bool IsModifierKey(int qtKey);

    /// The key code of function key number (1 to 20), 0 for other numbers.
    static std::uint8_t FunctionKeyCode(int number);
    /// The function key number of a key code, 0 when it is none.
    static int FunctionKeyNumber(std::uint8_t keyCode);

    /// The name the editor shows for a key code that has no printable character ("Return",
    /// "Keypad 5", "F9"), localized; empty for the keys shown by their character.
    static QString NameOfKeyCode(std::uint8_t keyCode);
};
