// The number boxes and the message line of the portion dialogs.
#include "pages/UPortionBoxes.h"

#include "link/CStringManager.h"
#include "views/CEventTranslator.h"
#include "views/CItemView.h"
#include "views/CSuperView.h"
#include "views/EUpdateEvent.h"
#include "views/VisibilityState.h"

#include <cstdio>
#include <cstring>

// The side is the position of the view ID in boxes. If an ID appears twice, the first match wins.
// An ID that is not a box gives -1.
int UPortionBoxes::SideOf(const BoxIDs& boxes, EViewID viewID)
{
    for (std::size_t side = 0; side < boxes.size(); ++side)
        if (boxes[side] == viewID)
            return static_cast<int>(side);
    return -1;
}

UPortionBoxes::STypedSide UPortionBoxes::TakeTypedSide(const BoxIDs& boxes, CItemView& reader,
                                                       SEvent* event, Rect& r)
{
    // The caller gets back, in r, the stored rectangle with the typed side already in place.
    STypedSide typed;
    typed.side = SideOf(boxes, event->viewID);
    if (typed.side < 0)
        return typed;
    // The whole rectangle is read even for a get, since only one side is asked for.
    r = Read(reader);
    const auto side = static_cast<std::size_t>(typed.side);
    if (event->eventID == kEventGetValue)
    {
        if (event->eventData != nullptr)
            std::memcpy(event->eventData, &r[side], sizeof r[side]);
        typed.result = kErrHandled;
        return typed;
    }
    // A check-only set is the set event ID with kEventCheckOnly added to it.
    typed.checkOnly = event->eventID == (kEventSetValue | kEventCheckOnly);
    if (event->eventID != kEventSetValue && !typed.checkOnly)
        return typed;
    if (event->eventData == nullptr)
    {
        typed.result = kErrMissingPointer;
        return typed;
    }
    // Only the typed side is replaced, and changed tells the caller to accept or refuse the new
    // rectangle.
    std::memcpy(&r[side], event->eventData, sizeof r[side]);
    typed.changed = true;
    return typed;
}

UPortionBoxes::Rect UPortionBoxes::Read(CItemView& reader)
{
    Rect rect{};
    SEvent get{kEventGetValue, reader.ViewID(), rect.data()};
    // Any answer other than kErrHandled gives an all-zero rectangle, so a failed read looks like a
    // rectangle of zeros.
    if (reader.EventHandler(&get) != kErrHandled)
        rect = Rect{};
    return rect;
}

OSErr16 UPortionBoxes::Store(CItemView& reader, const Rect& rect)
{
    // The rectangle is copied because the event needs a writable buffer.
    Rect value = rect;
    SEvent set{kEventSetValue, reader.ViewID(), value.data()};
    const OSErr16 result = reader.EventHandler(&set);
    return result == kErrHandled ? kNoErr : result;
}

OSErr16 UPortionBoxes::Refresh(CItemView& reader, const BoxIDs& boxes)
{
    SEvent update{kEventUpdate, kViewAll, nullptr};
    const OSErr16 result = reader.PassiveEventHandler(&update);
    // The boxes are resent only when the passive update has no error bits and reports a changed
    // value.
    if ((result & kPassiveErrorMask) == 0 && (result & kPassiveValueChanged) != 0)
        for (const EViewID box : boxes)
            Send(box, kUpdateValue);
    return result;
}

OSErr16 UPortionBoxes::ShowMessage(CSuperView& dialog, EViewID messageView, const char* table,
                                   std::uint16_t index, const char* suffix)
{
    // With index 0 the text stays empty, which clears the message line.
    char text[CStringManager::kStringBufferSize] = {};
    if (index != 0)
    {
        CStringManager* strings = CStringManager::Instance();
        if (strings == nullptr || strings->GetStringCopy(table, index, text) != kNoErr)
            std::snprintf(text, sizeof text, "%s:%u", table, static_cast<unsigned>(index));
        text[sizeof text - 1] = '\0';
        const std::size_t used = std::strlen(text);
        // The suffix is appended after the string and cut to whatever room the buffer has left.
        std::snprintf(text + used, sizeof text - used, "%s", suffix);
    }
    SEvent set{kEventSetValue, messageView, text};
    // The qualified call skips any override of EventHandler in the dialog's own class.
    const OSErr16 result = dialog.CSuperView::EventHandler(&set);
    Send(messageView, kUpdateValue);
    return result == kErrHandled ? kNoErr : result;
}

OSErr16 UPortionBoxes::Get(CSuperView& dialog, EViewID view, void* out)
{
    SEvent get{kEventGetValue, view, out};
    return dialog.CSuperView::EventHandler(&get);
}

void UPortionBoxes::Send(EViewID view, EUpdateEvent update)
{
    // Without a translator the update is dropped.
    if (CEventTranslator* translator = CEventTranslator::ExistingInstance())
        translator->EventBackToFramework(view, update);
}

OSErr16 UPortionBoxes::GetForCheck(CSuperView& dialog, const SDialogViews& views, EViewID view,
                                   void* out)
{
    const OSErr16 got = Get(dialog, view, out);
    // Only kErrHandled counts as a value read. Any other result disables OK, and an unhandled
    // kNoErr is turned into kErrNoSuchObject.
    if (got == kErrHandled)
        return got;
    Send(views.ok, kUpdateDisable);
    return got != kNoErr ? got : kErrNoSuchObject;
}

OSErr16 UPortionBoxes::Accept(CSuperView& dialog, const SDialogViews& views, CItemView& reader,
                              const Rect& r, bool checkOnly, std::uint16_t left,
                              const char* suffix)
{
    // A check-only set stores nothing. It only enables OK.
    if (!checkOnly)
    {
        // A full set stores the rectangle, shows the message for left and refreshes the rectangle
        // view before OK is shown.
        Store(reader, r);
        ShowMessage(dialog, views.message, views.table, left, suffix);
        Send(views.rectangle, kUpdateValue);
    }
    Send(views.ok, kUpdateShow);
    return kErrHandled;
}

OSErr16 UPortionBoxes::Refuse(CSuperView& dialog, const SDialogViews& views, EViewID box,
                              std::uint16_t m, bool checkOnly, const char* suffix)
{
    // A check-only refusal disables OK and fails the check.
    if (checkOnly)
    {
        Send(views.ok, kUpdateDisable);
        return kErrCheckFailed;
    }
    // On a full set the box is sent its value update before the message for m is shown, and OK
    // stays available.
    Send(box, kUpdateValue);
    ShowMessage(dialog, views.message, views.table, m, suffix);
    Send(views.ok, kUpdateShow);
    return kErrHandled;
}
