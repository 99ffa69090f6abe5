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
    if (std::strcmp(text, mText.FlatString()) == 0)
        return false;
    mText.SetFlatString(text);
    return true;
}

OSErr16 CKeystrokeNameStaticViewBase::SetVisibility(VisibilityState state)
{
    if (!HasControl())
        return kNoErr;
    return CSuperView::SetVisibility(state);
}

OSErr16 CKeystrokeNameStaticViewBase::EventHandler(SEvent* event)
{
    const OSErr16 own = event->viewID == mViewID ? kErrHandled : kNoErr;
    if (mpLinkedGrouping == nullptr || !UStaticText::Takes(*this, *event))
        return own;
    switch (event->eventID)
    {
    case kEventGetValue:
        UpdateString();
        if (event->eventData != nullptr)
            std::memcpy(event->eventData, mText.FlatString(),
                        std::strlen(mText.FlatString()) + 1);
        break;
    case kEventRevert:
    case kEventReset:
        if (UpdateString())
            mMustSend = 1;
        break;
    case kEventUpdate:
        if ((UpdateString() || mMustSend != 0) && HasControl())
        {
            SendUpdate(kUpdateValue);
            mMustSend = 0;
        }
        break;
    default:
        break;
    }
    return own;
}
