// The text of a keystroke's name.
#pragma once

#include "model/CString.h"
#include "views/CSuperView.h"

#include <cstdint>

/// A text view that shows the name given to a keystroke or, without a name, the text of the
/// keystroke's first key. Its children (1259 the name, 1256 the keystroke) only serve the text;
/// it passes no events on to them. As view 1255 it is part of a button's description and has no
/// control: it then never sends its value and ignores visibility changes.
class CKeystrokeNameStaticViewBase : public CSuperView
{
public:
    explicit CKeystrokeNameStaticViewBase(EViewID viewID);

    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 SetVisibility(VisibilityState state) override;

    /// The text as last built.
    const char* Text() const { return mText.FlatString(); }

protected:
    /// Builds the text; whether it differs from the stored one, which it then replaces.
    bool UpdateString();

private:
    /// Whether a control shows this view.
    bool HasControl() const;

    CString mText;
    std::uint8_t mMustSend = 1;
};
