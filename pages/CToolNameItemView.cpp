// A tool's name, which may refer to a localized text.
#include "pages/CToolNameItemView.h"

#include "link/CStringManager.h"
#include "values/CDriverData.h"

#include <cstdio>
#include <cstring>

namespace
{
/// The decimal number at text, and where it ends; 0 when no digit is there.
std::uint32_t Number(const char*& text)
{
    // Stops at the first non-digit and leaves text there. For example, "12:3" gives 12 with text
    // at ':'.
    std::uint32_t value = 0;
    while (*text >= '0' && *text <= '9')
    {
        value = value * 10 + static_cast<std::uint32_t>(*text - '0');
        ++text;
    }
    return value;
}
} // namespace

void CToolNameItemView::ConvertToolNameString(const char* name, char* out)
{
    // A name that does not start with a backslash is copied as it stands, with snprintf cutting it
    // to kTextSize - 1 characters.
    if (name[0] != '\\')
    {
        std::snprintf(out, kTextSize, "%s", name);
        return;
    }
    std::uint32_t identifier = 0;
    std::uint32_t ordinal = 0;
    // Only the form "\~id:n" yields numbers; any other backslash form keeps identifier and ordinal
    // at 0. For example, "\~12:3" looks up string 12 and appends " 4".
    if (name[1] == '~')
    {
        const char* cursor = name + 2;
        identifier = Number(cursor);
        if (const char* colon = std::strchr(cursor, ':'))
        {
            const char* after = colon + 1;
            ordinal = Number(after);
        }
    }
    out[0] = '\0';
    CStringManager* strings = CStringManager::Instance();
    // String identifier is tried first, then kFallbackIndex. If both fail, or there is no string
    // manager, the text is empty.
    if (strings != nullptr &&
        strings->GetStringCopyIfAny(kTable, static_cast<unsigned short>(identifier), out) !=
            kNoErr &&
        strings->GetStringCopy(kTable, kFallbackIndex, out) != kNoErr)
        out[0] = '\0';
    // Guarantees termination whatever the lookups left in out.
    out[kTextSize - 1] = '\0';
    // Only the low 16 bits count. An ordinal of 0 appends nothing, and ordinal 1 appends " 2".
    if ((ordinal & 0xFFFF) != 0)
    {
        const std::size_t used = std::strlen(out);
        std::snprintf(out + used, kTextSize - used, " %u", (ordinal & 0xFFFF) + 1);
    }
}

OSErr16 CToolNameItemView::ReadShownName(char* out)
{
    // Rejects a stored value too long for the buffer before GetValue writes into it.
    if (mpDriverData->ValueSize() > kTextSize)
        return kErrDoesNotFit;
    char name[kTextSize] = {};
    if (const OSErr16 err = mpDriverData->GetValue(name); err != kNoErr)
        return err;
    name[kTextSize - 1] = '\0';
    ConvertToolNameString(name, out);
    return kNoErr;
}

OSErr16 CToolNameItemView::EventHandler(SEvent* event)
{
    if (mpDriverData == nullptr)
        return kNoErr;
    const bool own = event->viewID == mViewID;
    if (!own && event->viewID != kViewAll)
        return kNoErr;
    // An event sent to every view still returns kNoErr, so the other views also receive it.
    const OSErr16 handled = own ? kErrHandled : kNoErr;
    switch (event->eventID)
    {
    case kEventGetValue:
    {
        if (!own || event->eventData == nullptr)
            return kNoErr;
        if (const OSErr16 err = ReadShownName(static_cast<char*>(event->eventData));
            err != kNoErr)
            return err;
        return kErrHandled;
    }
    case kEventSetValue:
    {
        if (!own || event->eventData == nullptr)
            return kNoErr;
        char shown[kTextSize] = {};
        if (const OSErr16 err = ReadShownName(shown); err != kNoErr)
            return err;
        // The new text, cut to what the item holds.
        char renamed[kTextSize] = {};
        std::strncpy(renamed, static_cast<const char*>(event->eventData), kTextSize - 1);
        // The typed text is compared with the converted name. Entering the shown text unchanged,
        // even a localized one, therefore writes nothing back.
        if (std::strcmp(renamed, shown) == 0)
            return handled;
        if (const OSErr16 err = mpDriverData->ChangeValue(renamed); err != kNoErr)
            return err;
        // Set only after a change was written.
        mNeedsRefresh = 1;
        return handled;
    }
    case kEventSetRevert:
        if (const OSErr16 err = mpDriverData->SetRevert(); err != kNoErr)
            return err;
        return handled;
    default:
        return CItemView::EventHandler(event);
    }
}
