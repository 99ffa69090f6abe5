// The text of a keystroke's name: building it and sending it to its control.
#include "pages/CKeystrokeNameStaticViewBase.h"

#include "link/CStringManager.h"
#include "pages/UStaticText.h"
#include "values/MetaString.h"
#include "views/EUpdateEvent.h"

#include <cstring>

namespace
{
enum : EViewID
{
    kViewName = 1259,
    kViewKeystroke = 1256,
    /// The keystroke name inside a button's description: no control carries this tag.
    kViewDescriptionPart = 1255,
};

/// The table whose texts name keys.
constexpr const char* kKeyNamesTable = "1250";
} // namespace

CKeystrokeNameStaticViewBase::CKeystrokeNameStaticViewBase(EViewID viewID) : CSuperView(viewID)
{
    mText.Init();
}

bool CKeystrokeNameStaticViewBase::HasControl() const
{
    return mViewID != kViewDescriptionPart;
}

bool CKeystrokeNameStaticViewBase::UpdateString()
{
    UStaticText::PollChildren(*this);
    char text[CStringManager::kStringBufferSize] = {};
    SMetaChar meta[kMetaStringLength] = {};
    UStaticText::GetFromChild(*this, kViewName, meta);
    MetaStringIntoCharString(meta, text);
    if (text[0] == '\0')
    {
        // No name: the text of the keystroke's first key.
        SMetaChar keystroke[kMetaStringLength] = {};
        UStaticText::GetFromChild(*this, kViewKeystroke, keystroke);
        if (CStringManager* strings = CStringManager::Instance())
            strings->GetStringCopyForMetachar(reinterpret_cast<const char*>(&keystroke[0]),
                                              kKeyNamesTable, text);
        text[sizeof text - 1] = '\0';
    }
    return UStaticText::Replace(mText, text);
}

OSErr16 CKeystrokeNameStaticViewBase::SetVisibility(VisibilityState state)
{
    if (!HasControl())
        return kNoErr;
    return CSuperView::SetVisibility(state);
}

OSErr16 CKeystrokeNameStaticViewBase::EventHandler(SEvent* event)
{
    return UStaticText::HandleEvent(
        *this, event, mText, mMustSend, [this] { return UpdateString(); }, HasControl());
}
