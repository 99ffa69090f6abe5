// The text that says what a tablet button does: building it and sending it to its control.
#include "pages/CTabletButtonStaticView.h"

#include "link/CDataKey.h"
#include "link/CStringManager.h"
#include "model/CDataGrouping.h"
#include "pages/CBtnKeystrokeNameStaticView.h"
#include "pages/UStaticText.h"
#include "values/CDriverData.h"
#include "values/MetaString.h"
#include "views/CItemView.h"
#include "views/EUpdateEvent.h"
#include "views/TViewFactory.h"

#include <cstring>

namespace
{
enum : EViewID
{
    // The IDs of the four children Init registers, each linked to the button's own record.
    kViewFunction = 1257,
    kViewModifiers = 1258,
    kViewKeystrokeName = 1255,
    kViewName = 1259,
};

/// Function codes the description knows.
enum : std::int32_t
{
    kFunctionKeystroke = 8,
    kFunctionModifiers = 9,
    kFunctionKeystrokeAlt = 16,
    kFunctionModifiersAlt = 17,
    kFunctionRunApplication = 23,
    kFunctionDisplayToggle = 31,
    /// A code without a description: what a failed read leaves.
    kFunctionUnread = 42,
};

/// The modifier bits in the order their names are written, and the index of each name in the
/// key names table.
struct SModifierName
{
    std::uint32_t bit;
    unsigned short index;
};
// Each entry pairs a modifier bit with the index of its name, in writing order. For example,
// modifiers 3 writes the name at index 2, then " + ", then the name at index 1.
constexpr SModifierName kModifierNames[] = {{2, 2}, {1, 1}, {4, 3}, {8, 4}, {16, 5}, {32, 6}};

constexpr const char* kKeyNamesTable = "1250";
constexpr const char* kFunctionNotesTable = "1088";
constexpr unsigned short kDisplayToggleNeedsTwo = 40;

void Append(char* text, std::size_t size, const char* more)
{
    // The size counts the terminator. A full text is left alone, and otherwise strncat appends at
    // most the room left and terminates.
    const std::size_t used = std::strlen(text);
    if (used + 1 >= size)
        return;
    std::strncat(text, more, size - used - 1);
}
} // namespace

CTabletButtonStaticView::CTabletButtonStaticView(EViewID viewID) : CSuperView(viewID)
{
    // The stored text is ready before the first event, so the first comparison in UpdateString has
    // a text to compare with.
    mText.Init();
}

OSErr16 CTabletButtonStaticView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    OSErr16 err = kNoErr;
    // Each assignment inside the condition keeps the first non-zero error and stops the chain.
    // Children registered before the failure stay registered.
    if ((err = TViewFactory<CItemView>::CreateAndRegisterItemView(kViewFunction,
                                                                  kItemButtonFunction, this)) ||
        (err = TViewFactory<CItemView>::CreateAndRegisterItemView(kViewModifiers,
                                                                  kItemButtonModifiers, this)) ||
        (err = TViewFactory<CBtnKeystrokeNameStaticView>::CreateAndRegisterSuperView(
             kViewKeystrokeName, this)) ||
        (err = TViewFactory<CItemView>::CreateAndRegisterItemView(kViewName,
                                                                  kItemButtonFunctionName, this)))
        return err;
    return kNoErr;
}

OSErr16 CTabletButtonStaticView::PreLinkCheck(CDataGrouping* grouping, std::uint32_t index)
{
    // The index is resolved to the button's record, whose function item must exist and pass its
    // update check. Otherwise the view hides itself and the base link check is not run.
    CDataGrouping* button = ResolveLinkIndex(grouping, index);
    CDriverData* function = nullptr;
    std::int8_t changed = 0;
    if (button == nullptr || button->GetDriverDataItem(kItemButtonFunction, function) != kNoErr ||
        function == nullptr || function->CheckForUpdate(changed, this) != kNoErr)
    {
        SetVisibility(kVisibilityHidden);
        return kErrNoSuchObject;
    }
    return CSuperView::PreLinkCheck(grouping, index);
}

void CTabletButtonStaticView::AppendModifierNames(std::uint32_t modifiers, char* text,
                                                  std::size_t size)
{
    CStringManager* strings = CStringManager::Instance();
    if (strings == nullptr)
        return;
    bool first = true;
    for (const SModifierName& name : kModifierNames)
    {
        if ((modifiers & name.bit) == 0)
            continue;
        char part[CStringManager::kStringBufferSize] = {};
        // A name that cannot be fetched is skipped. The separator is written only before a name
        // that was fetched, so no text starts or ends with " + ".
        if (strings->GetStringCopy(kKeyNamesTable, name.index, part) != kNoErr)
            continue;
        if (!first)
            Append(text, size, " + ");
        Append(text, size, part);
        first = false;
    }
}

void CTabletButtonStaticView::DisplayToggleText(char* text)
{
    // The number of displays, at a path of its own rather than the button's.
    CDataKey key;
    // The key is built from three fixed steps, none of them taken from the button's record.
    key.AddKey(1, 0).AddKey(16, 0).AddKey(270, 0);
    std::uint16_t displays = 0;
    // The command's result is not checked. If the get writes nothing, the count stays 0 and the
    // note is shown.
    key.Execute(kCmdGet, sizeof displays, &displays);
    // With two or more displays, the text stays empty.
    if (displays >= 2)
        return;
    if (CStringManager* strings = CStringManager::Instance())
        strings->GetStringCopy(kFunctionNotesTable, kDisplayToggleNeedsTwo, text);
}

bool CTabletButtonStaticView::UpdateString()
{
    char text[CStringManager::kStringBufferSize] = {};
    // The children are polled first so that the reads below see current values.
    UStaticText::PollChildren(*this);
    // The function starts as a code the switch does not list, so a failed read ends in the default
    // case with an empty text.
    std::int32_t function = kFunctionUnread;
    UStaticText::GetFromChild(*this, kViewFunction, &function);
    switch (function)
    {
    case kFunctionKeystroke:
    case kFunctionKeystrokeAlt:
        UStaticText::GetFromChild(*this, kViewKeystrokeName, text);
        break;
    case kFunctionModifiers:
    case kFunctionModifiersAlt:
    {
        std::uint32_t modifiers = 0;
        UStaticText::GetFromChild(*this, kViewModifiers, &modifiers);
        // The size of the whole buffer is passed, and Append keeps room for the terminator.
        AppendModifierNames(modifiers, text, sizeof text);
        break;
    }
    case kFunctionRunApplication:
    {
        SMetaChar name[kMetaStringLength] = {};
        UStaticText::GetFromChild(*this, kViewName, name);
        MetaStringIntoCharString(name, text);
        break;
    }
    case kFunctionDisplayToggle:
        DisplayToggleText(text);
        break;
    default:
        break;
    }
    // Forces a terminator in case a child's copy filled the whole buffer.
    text[sizeof text - 1] = '\0';
    // Returns whether the text changed, after storing the new text.
    return UStaticText::Replace(mText, text);
}

OSErr16 CTabletButtonStaticView::EventHandler(SEvent* event)
{
    // The shared static-text handling decides when to rebuild and send the text. UpdateString is
    // the builder, and mMustSend is the flag it keeps between events.
    return UStaticText::HandleEvent(*this, event, mText, mMustSend,
                                    [this] { return UpdateString(); });
}
