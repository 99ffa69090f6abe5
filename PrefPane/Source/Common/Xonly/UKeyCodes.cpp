// Key codes of meta strings: from Qt's key events, and the names the editor shows for them.
#include "PrefPane/Source/Common/Xonly/UKeyCodes.h"

#include "PrefPane/Source/Common/Xonly/OUiLoader.h"

#include <array>

namespace
{
/// One key of the main block: what Qt calls it, its code, its character without modifiers.
struct SQtKey
{
    int qtKey;
    std::uint8_t keyCode;
    char character;
};

/// Letters A to Z.
constexpr std::array<std::uint8_t, 26> kLetterCodes = {
    0, 11, 8, 2, 14, 3, 5, 4, 34, 38, 40, 37, 46, 45, 31, 35, 12, 15, 1, 17, 32, 9, 13, 7, 16, 6};
/// Digits 0 to 9 of the main block and of the keypad.
constexpr std::array<std::uint8_t, 10> kDigitCodes = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
// Indexed by digit value like kDigitCodes; NameOfKeyCode recovers the keypad digit from the index.
constexpr std::array<std::uint8_t, 10> kKeypadDigitCodes = {82, 83, 84, 85, 86,
                                                            87, 88, 89, 91, 92};
/// Function keys F1 to F20.
constexpr std::array<std::uint8_t, 20> kFunctionCodes = {122, 120, 99,  118, 96,  97,  98,
                                                         100, 101, 109, 103, 111, 105, 107,
                                                         113, 106, 64,  79,  80,  90};

/// The punctuation keys, unshifted and shifted, each taken back to its key.
constexpr SQtKey kPunctuation[] = {
    {Qt::Key_Space, 49, ' '},         {Qt::Key_Minus, 27, '-'},
    {Qt::Key_Underscore, 27, '-'},    {Qt::Key_Equal, 24, '='},
    {Qt::Key_Plus, 24, '='},          {Qt::Key_BracketLeft, 33, '['},
    {Qt::Key_BraceLeft, 33, '['},     {Qt::Key_BracketRight, 30, ']'},
    {Qt::Key_BraceRight, 30, ']'},    {Qt::Key_Backslash, 42, '\\'},
    {Qt::Key_Bar, 42, '\\'},          {Qt::Key_Semicolon, 41, ';'},
    {Qt::Key_Colon, 41, ';'},         {Qt::Key_Apostrophe, 39, '\''},
    {Qt::Key_QuoteDbl, 39, '\''},     {Qt::Key_Comma, 43, ','},
    {Qt::Key_Less, 43, ','},          {Qt::Key_Period, 47, '.'},
    {Qt::Key_Greater, 47, '.'},       {Qt::Key_Slash, 44, '/'},
    {Qt::Key_Question, 44, '/'},      {Qt::Key_QuoteLeft, 50, '`'},
    {Qt::Key_AsciiTilde, 50, '`'},    {Qt::Key_Exclam, 18, '1'},
    {Qt::Key_At, 19, '2'},            {Qt::Key_NumberSign, 20, '3'},
    {Qt::Key_Dollar, 21, '4'},        {Qt::Key_Percent, 23, '5'},
    {Qt::Key_AsciiCircum, 22, '6'},   {Qt::Key_Ampersand, 26, '7'},
    {Qt::Key_Asterisk, 28, '8'},      {Qt::Key_ParenLeft, 25, '9'},
    {Qt::Key_ParenRight, 29, '0'},
};

/// The keypad's operator keys.
constexpr SQtKey kKeypadOperators[] = {
    {Qt::Key_Period, 65, '.'}, {Qt::Key_Comma, 65, '.'}, {Qt::Key_Asterisk, 67, '*'},
    {Qt::Key_Plus, 69, '+'},   {Qt::Key_Slash, 75, '/'}, {Qt::Key_Minus, 78, '-'},
    {Qt::Key_Equal, 81, '='},
};

/// Keys known by name, with the character the layout gives them.
constexpr SQtKey kNamedKeys[] = {
    {Qt::Key_Return, UKeyCodes::kKeyReturn, 13},
    {Qt::Key_Enter, UKeyCodes::kKeyKeypadEnter, 3},
    {Qt::Key_Tab, UKeyCodes::kKeyTab, 9},
    {Qt::Key_Backtab, UKeyCodes::kKeyTab, 9},
    {Qt::Key_Backspace, UKeyCodes::kKeyBackspace, 8},
    {Qt::Key_Escape, UKeyCodes::kKeyEscape, 27},
    {Qt::Key_Clear, UKeyCodes::kKeyKeypadClear, 27},
    {Qt::Key_Help, UKeyCodes::kKeyHelp, 5},
    // The key where the help key sat on the other layout.
    {Qt::Key_Insert, UKeyCodes::kKeyHelp, 5},
    {Qt::Key_Home, UKeyCodes::kKeyHome, 1},
    {Qt::Key_End, UKeyCodes::kKeyEnd, 4},
    {Qt::Key_PageUp, UKeyCodes::kKeyPageUp, 11},
    {Qt::Key_PageDown, UKeyCodes::kKeyPageDown, 12},
    {Qt::Key_Delete, UKeyCodes::kKeyForwardDelete, 127},
    {Qt::Key_Left, UKeyCodes::kKeyLeft, 28},
    {Qt::Key_Right, UKeyCodes::kKeyRight, 29},
    {Qt::Key_Down, UKeyCodes::kKeyDown, 31},
    {Qt::Key_Up, UKeyCodes::kKeyUp, 30},
};

/// The names of keys without a printable character, as keys of the string table.
struct SKeyName
{
    std::uint8_t keyCode;
    const char* key;
};
// Searched first by NameOfKeyCode; each code listed here is shown by this name rather than by its
// character, Space included.
constexpr SKeyName kKeyNames[] = {
    {UKeyCodes::kKeyReturn, "Key Return"},
    {UKeyCodes::kKeyTab, "Key Tab"},
    {UKeyCodes::kKeySpace, "Key Space"},
    {UKeyCodes::kKeyBackspace, "Key Backspace"},
    {UKeyCodes::kKeyEscape, "Key Escape"},
    {UKeyCodes::kKeyCommand, "Key Super"},
    {UKeyCodes::kKeyKeypadClear, "Key Keypad Clear"},
    {UKeyCodes::kKeyKeypadEnter, "Key Keypad Enter"},
    {UKeyCodes::kKeyHelp, "Key Help"},
    {UKeyCodes::kKeyHome, "Key Home"},
    {UKeyCodes::kKeyPageUp, "Key Page Up"},
    {UKeyCodes::kKeyForwardDelete, "Key Delete"},
    {UKeyCodes::kKeyEnd, "Key End"},
    {UKeyCodes::kKeyPageDown, "Key Page Down"},
    {UKeyCodes::kKeyLeft, "Key Left"},
    {UKeyCodes::kKeyRight, "Key Right"},
    {UKeyCodes::kKeyDown, "Key Down"},
    {UKeyCodes::kKeyUp, "Key Up"},
};

// A linear scan where the first match wins; key is left untouched when nothing matches. Some Qt
// keys, such as Key_Period, sit in more than one table, so the order of the calls in FromQtKey
// decides which code they get.
bool Find(const SQtKey* begin, const SQtKey* end, int qtKey, UKeyCodes::SKey& key)
{
    for (const SQtKey* entry = begin; entry != end; ++entry)
        if (entry->qtKey == qtKey)
        {
            // The table's char is stored as a byte, so control characters such as 13 for Return
            // are carried as they are.
            key = {entry->keyCode, static_cast<std::uint8_t>(entry->character)};
            return true;
        }
    return false;
}

QString Localized(const char* key)
{
    return OUiLoader::LocalizedText(QString::fromLatin1(key));
}
} // namespace

bool UKeyCodes::FromQtKey(int qtKey, bool keypad, SKey& key)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    {
        // Example: Key_C minus Key_A is 2, giving kLetterCodes[2] = 8 and the character 'c';
        // letters always carry the lower-case character, the one with no modifier.
        const int letter = qtKey - Qt::Key_A;
        key = {kLetterCodes[static_cast<std::size_t>(letter)],
               static_cast<std::uint8_t>('a' + letter)};
        return true;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    {
        const auto digit = static_cast<std::size_t>(qtKey - Qt::Key_0);
        // Example: Key_5 gives 87 from the keypad and 23 from the main block, with '5' either way.
        key = {keypad ? kKeypadDigitCodes[digit] : kDigitCodes[digit],
               static_cast<std::uint8_t>('0' + digit)};
        return true;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F20)
    {
        // Example: Key_F3 is number 3, kFunctionCodes[2] = 99, with the shared function-key
        // character.
        key = {FunctionKeyCode(qtKey - Qt::Key_F1 + 1), kFunctionKeyCharacter};
        return true;
    }
    // Keypad operators are tried first, so a keypad period gets 65 instead of the main block's 47;
    // without the keypad flag the same Qt key falls through to the punctuation table.
    if (keypad && Find(std::begin(kKeypadOperators), std::end(kKeypadOperators), qtKey, key))
        return true;
    if (Find(std::begin(kNamedKeys), std::end(kNamedKeys), qtKey, key))
        return true;
    // Shifted symbols land here on their unshifted key: Key_Exclam gives code 18 and '1'.
    return Find(std::begin(kPunctuation), std::end(kPunctuation), qtKey, key);
}

// Lock keys count as modifiers too, since they make no key press of their own.
bool UKeyCodes::IsModifierKey(int qtKey)
{
    switch (qtKey)
    {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

std::uint8_t UKeyCodes::FunctionKeyCode(int number)
{
    // Numbers outside 1 to 20 give 0; no entry of kFunctionCodes is 0.
    if (number < 1 || number > static_cast<int>(kFunctionCodes.size()))
        return 0;
    return kFunctionCodes[static_cast<std::size_t>(number - 1)];
}

int UKeyCodes::FunctionKeyNumber(std::uint8_t keyCode)
{
    // Example: code 99 is at index 2, so it is function key 3.
    for (std::size_t i = 0; i < kFunctionCodes.size(); ++i)
        if (kFunctionCodes[i] == keyCode)
            return static_cast<int>(i) + 1;
    return 0;
}

QString UKeyCodes::NameOfKeyCode(std::uint8_t keyCode)
{
    // The searches run in this order: named keys, function keys, keypad digits, keypad operators;
    // the first hit decides.
    for (const SKeyName& name : kKeyNames)
        if (name.keyCode == keyCode)
            return Localized(name.key);
    // Example: code 99 gives "Key Function %1" filled with 3.
    if (const int function = FunctionKeyNumber(keyCode); function != 0)
        return Localized("Key Function %1").arg(function);
    // Example: code 87 is index 5, giving "Key Keypad %1" filled with 5.
    for (std::size_t digit = 0; digit < kKeypadDigitCodes.size(); ++digit)
        if (kKeypadDigitCodes[digit] == keyCode)
            return Localized("Key Keypad %1").arg(digit);
    // The keypad period and comma share code 65; the period comes first in the table and names it.
    for (const SQtKey& key : kKeypadOperators)
        if (key.keyCode == keyCode)
            return Localized("Key Keypad %1").arg(QChar::fromLatin1(key.character));
    // Letters, digits and punctuation get an empty name, because the editor shows them by their
    // character.
    return {};
}
