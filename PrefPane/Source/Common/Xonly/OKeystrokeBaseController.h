// What the keystroke editor and the keystroke-name editor share: modifiers and key display.
#pragma once

#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"
#include "PrefPane/Source/Common/Xonly/OKeystrokeTextField.h"
#include "values/MetaString.h"

#include <QPointer>
#include <QString>
#include <cstdint>


/// An order-out sheet that shows keystrokes the way the desktop shows shortcuts: the modifiers
/// by name (Super is Command, Alt is Option, Shift, Ctrl is Control) joined with "+", then the
/// key by name or by its character; key presses are set apart by a space.
class OKeystrokeBaseController : public OOrderOutController
{
    Q_OBJECT
public:
    /// The bits of the host's modifier-flags word that the editor looks at.
    enum : std::uint32_t
    {
        kHostShift = 1u << 17,
        kHostControl = 1u << 18,
        kHostOption = 1u << 19,
        kHostCommand = 1u << 20,
        kHostKeypad = 1u << 21,
    };

    OKeystrokeBaseController(std::unique_ptr<QDialog> window, std::int32_t tag);

    /// The modifier bits of a host modifier-flags word; every other bit is ignored.
    static std::uint16_t getKolvoModifiersFromApple(std::uint32_t hostFlags);
    /// The host modifier-flags word of Qt's modifiers (Meta is the Super key).
    static std::uint32_t HostFlagsFromQt(Qt::KeyboardModifiers modifiers);

    /// Appends one name per modifier bit set: Super, Ctrl, Alt, Shift, each followed by "+".
    static void pushModifiers(std::uint16_t modifiers, QString& text);
    /// Appends the key's name, or its character; modifiers tell whether a letter is shown as a
    /// capital (as in Ctrl+C) or as it is (a and A differ without modifiers).
    static void pushKeycode(std::uint8_t keyCode, std::uint8_t character, std::uint16_t modifiers,
                            QString& text);
    /// Appends the character, read as Latin-1; 0 appends nothing.
    static void pushKey(std::uint8_t character, QString& text);
    /// The whole display of one key press, the separating space included.
    static QString DisplayText(const SMetaChar& meta);
    /// The display of a meta string, up to its first all-zero meta character.
    static QString DisplayText(const SMetaChar* meta);

    OKeystrokeTextField* textView() const { return mTextKeystrokeView.data(); }
    /// How often the alert sound played (a refused key press, a delete at the start).
    int alertCount() const { return mAlertCount; }

protected:
    void Alert();

    QPointer<OKeystrokeTextField> mTextKeystrokeView;
    int mAlertCount = 0;
};
