// What the keystroke editor and the keystroke-name editor share: modifiers and key display.
#include "PrefPane/Source/Common/Xonly/OKeystrokeBaseController.h"

#include "PrefPane/Source/Common/Xonly/OKeystrokeTextField.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/UKeyCodes.h"

#include <QApplication>

namespace
{
QString Localized(const char* key)
{
    // Turns the Latin-1 key into a QString and returns the loader's localized text for it.
    return OUiLoader::LocalizedText(QString::fromLatin1(key));
}
} // namespace

OKeystrokeBaseController::OKeystrokeBaseController(std::unique_ptr<QDialog> window,
                                                   std::int32_t tag)
    : OOrderOutController(std::move(window), tag)
{
    // Found by object name; when the dialog has no such child the pointer stays null, and each use
    // below checks it.
    mTextKeystrokeView =
        this->window()->findChild<OKeystrokeTextField*>(QStringLiteral("mTextKeystrokeView"));
}

std::uint16_t OKeystrokeBaseController::getKolvoModifiersFromApple(std::uint32_t hostFlags)
{
    // Each host bit that is set adds its own modifier once; the keypad bit and every other bit add
    // nothing.
    std::uint16_t modifiers = kModNone;
    if ((hostFlags & kHostCommand) != 0)
        modifiers += kModCommand;
    if ((hostFlags & kHostOption) != 0)
        modifiers += kModOption;
    if ((hostFlags & kHostShift) != 0)
        modifiers += kModShift;
    if ((hostFlags & kHostControl) != 0)
        modifiers += kModControl;
    return modifiers;
}

std::uint32_t OKeystrokeBaseController::HostFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
    // Qt's Meta is taken as Command and Alt as Option; Keypad is passed on as its own host bit.
    std::uint32_t flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= kHostShift;
    if (modifiers & Qt::ControlModifier)
        flags |= kHostControl;
    if (modifiers & Qt::AltModifier)
        flags |= kHostOption;
    if (modifiers & Qt::MetaModifier)
        flags |= kHostCommand;
    if (modifiers & Qt::KeypadModifier)
        flags |= kHostKeypad;
    return flags;
}

void OKeystrokeBaseController::pushModifiers(std::uint16_t modifiers, QString& text)
{
    // The table fixes the display order Super, Ctrl, Alt, Shift whatever the bit values, so
    // Command with Shift gives the localized Super name, "+", the Shift name, "+".
    static constexpr struct
    {
        std::uint16_t bit;
        const char* key;
    } kNames[] = {{kModCommand, "Modifier Super"},
                  {kModControl, "Modifier Ctrl"},
                  {kModOption, "Modifier Alt"},
                  {kModShift, "Modifier Shift"}};
    for (const auto& name : kNames)
        if ((modifiers & name.bit) != 0)
            text += Localized(name.key) + u'+';
}

void OKeystrokeBaseController::pushKey(std::uint8_t character, QString& text)
{
    if (character != 0)
        text += QChar::fromLatin1(static_cast<char>(character));
}

void OKeystrokeBaseController::pushKeycode(std::uint8_t keyCode, std::uint8_t character,
                                           std::uint16_t modifiers, QString& text)
{
    // A named key wins over its character, so a key that has both shows only its name.
    if (const QString name = UKeyCodes::NameOfKeyCode(keyCode); !name.isEmpty())
    {
        text += name;
        return;
    }
    // A key with no name and nothing printable is still shown, so that nothing stored is
    // hidden from the user.
    if (character < 0x20 || character == 0x7F)
    {
        text += Localized("Key code %1").arg(keyCode);
        return;
    }
    // Reached only for printable characters; a byte of 0x80 or above is shown as its Latin-1
    // character.
    const QChar shown = QChar::fromLatin1(static_cast<char>(character));
    if (modifiers != kModNone && shown.isLetter())
        text += shown.toUpper();
    else
        pushKey(character, text);
}

QString OKeystrokeBaseController::DisplayText(const SMetaChar& meta)
{
    QString text;
    pushModifiers(meta.modifiers, text);
    pushKeycode(meta.keyCode, meta.character, meta.modifiers, text);
    // The trailing space sets key presses apart; callers that show a single press or a whole
    // string trim it.
    text += u' ';
    return text;
}

QString OKeystrokeBaseController::DisplayText(const SMetaChar* meta)
{
    QString text;
    // A null string shows as empty text.
    if (meta == nullptr)
        return text;
    // Stops at the first empty meta character, or after kMetaStringLength entries when there is
    // none.
    for (std::size_t i = 0; i < kMetaStringLength && !meta[i].IsEmpty(); ++i)
        text += DisplayText(meta[i]);
    return text;
}

void OKeystrokeBaseController::Alert()
{
    ++mAlertCount;
    QApplication::beep();
}
