// The text that says what a tablet button does.
#pragma once

#include "model/CString.h"
#include "views/CSuperView.h"

#include <cstdint>

/// The description of one button's function: the keystroke's name, the modifier keys, the
/// application's name or a note on the display toggle, built from its children (1257 function,
/// 1258 modifiers, 1255 keystroke name, 1259 name), all on the button itself. It passes no
/// events on to them.
class CTabletButtonStaticView : public CSuperView
{
public:
    explicit CTabletButtonStaticView(EViewID viewID);

    OSErr16 EventHandler(SEvent* event) override;
    /// Links only to a button whose function can be read; otherwise hides itself.
    OSErr16 PreLinkCheck(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Init() override;

    /// The description as last built.
    const char* Text() const { return mText.FlatString(); }

private:
    /// Builds the description; whether it differs from the stored one, which it then replaces.
    bool UpdateString();
    /// Appends the names of the modifier bits set in modifiers to text.
    static void AppendModifierNames(std::uint32_t modifiers, char* text, std::size_t size);
    /// The description of the display toggle function, by the number of displays.
    static void DisplayToggleText(char* text);

    CString mText;
    std::uint8_t mMustSend = 1;
};
