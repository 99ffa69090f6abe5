// The button function menus: their entries, the follow-up dialogs and their closing.
#include "pages/CSwitchMenuView.h"

#include "link/CStringManager.h"
#include "model/CDataGrouping.h"
#include "pages/CKeystrokeNameSuperView.h"
#include "pages/CKeystrokeSuperView.h"
#include "pages/CModifiersSuperView.h"
#include "pages/CRunAppSuperView.h"
#include "pages/SMenuRequest.h"
#include "values/CDriverData.h"
#include "views/CEventTranslator.h"
#include "views/CUpperView.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
/// Each order is ended by -1; removing codes moves the end up.
std::int32_t sSideSwitchOrder[] = {1,  4,  2,  3,  7, 19, 20, 33, 24, 30, 27, 37, 29,
                                   13, 15, 11, 31, 9, 8,  23, 10, 40, 41, 0,  -1};
std::int32_t sMouseButtonOrder[] = {1, 3, 2, 19, 20, 4, 7, 8, 9, 11, 13, 23, 29, 0, -1};
std::int32_t sTabletButtonOrder[] = {35, 19, 36, 20, 38, 39, 24, 30, 37,
                                     9,  8,  23, 13, 40, 41, 0,  29, -1};

/// Function codes with a behaviour of their own.
enum : std::int32_t
{
    kFunctionKeystroke = 8,
    kFunctionModifiers = 9,
    kFunctionMouseMode = 11,
    kFunctionKeystrokeAlt = 16,
    kFunctionModifiersAlt = 17,
    kFunctionRunApplication = 23,
    kFunctionPanScroll = 33,
};

/// The follow-up dialogs and windows.
enum : EViewID
{
    kViewKeystrokeDialog = 2000,
    kViewKeystrokeNameDialog = 2050,
    kViewModifiersDialog = 2100,
    kViewRunAppDialog = 2200,
    kViewMouseModeDialog = 2300,
    kViewPanScrollDialog = 4300,
};

/// The button's items that go with its function, relative to the function item.
constexpr std::uint32_t kModifiersOffset = 1;
constexpr std::uint32_t kKeystrokeOffset = 8;
constexpr std::uint32_t kApplicationOffset = 9;
constexpr std::uint32_t kNameOffset = 10;

constexpr std::size_t kAllowedTableSize = 256;

EDriverDataItem Offset(EDriverDataItem item, std::uint32_t offset)
{
    return static_cast<EDriverDataItem>(item + offset);
}

/// Whether the grouping hands out item and the item answers a check for update.
bool ItemAnswers(CDataGrouping* grouping, EDriverDataItem item, const void* viewer)
{
    CDriverData* data = nullptr;
    std::int8_t changed = 0;
    return grouping->GetDriverDataItem(item, data) == kNoErr && data != nullptr &&
           data->CheckForUpdate(changed, viewer) == kNoErr;
}

/// Makes a dialog of class T once, initialised with args; the failure, and none kept, otherwise.
template <typename T, typename... Args>
OSErr16 MakeDialog(std::unique_ptr<T>& dialog, EViewID viewID, Args... args)
{
    if (dialog)
        return kNoErr;
    std::unique_ptr<T> made(new (std::nothrow) T(viewID));
    if (!made)
        return kErrNoMemory;
    if (const OSErr16 err = made->Init(args...); err != kNoErr)
        return err;
    dialog = std::move(made);
    return kNoErr;
}
} // namespace

CSwitchMenuView::CSwitchMenuView(EViewID viewID, EDriverDataItem dataItem, EDataType dataType)
    : CItemView(viewID, dataItem, dataType)
{
}

CSwitchMenuView::~CSwitchMenuView() = default;

OSErr16 CSwitchMenuView::PreLinkCheck(CDataGrouping* grouping, std::uint32_t index)
{
    CDataGrouping* button = grouping != nullptr ? ResolveLinkIndex(grouping, index) : nullptr;
    // A button the tool lacks, or one whose menu the driver hides, shows no menu.
    if (button == nullptr || !ItemAnswers(button, mDataItem, this) ||
        ItemAnswers(button, kItemFunctionMenuHidden, this))
    {
        SetVisibility(kVisibilityHidden);
        return kErrNoSuchObject;
    }
    return CItemView::PreLinkCheck(button, kLinkSelf);
}

OSErr16 CSwitchMenuView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    CDataGrouping* button = grouping != nullptr ? ResolveLinkIndex(grouping, index) : nullptr;
    if (grouping != nullptr && button == nullptr)
        return kErrNoSuchObject;
    mpButton = button;
    return CItemView::Link(button, kLinkSelf);
}

OSErr16 CSwitchMenuView::PassToItem(std::uint32_t eventID, EViewID view, void* data)
{
    SEvent event{eventID, view, data};
    return CItemView::EventHandler(&event);
}

OSErr16 CSwitchMenuView::EventHandler(SEvent* event)
{
    if (mOpenDialog != kViewNone && event->viewID == mOpenDialog &&
        (event->eventID == kEventRevert || event->eventID == kEventApply))
        return CloseDialog(event);

    if (event->viewID == mViewID && mpDriverData != nullptr)
    {
        auto* request = static_cast<SMenuRequest*>(event->eventData);
        switch (event->eventID)
        {
        case kEventGetChildCount:
            if (request == nullptr)
                return kErrMissingPointer;
            if (const OSErr16 err = BuildMenu(); err != kNoErr)
                return err;
            request->kind = mEntryCount;
            return kErrHandled;
        case kEventGetChild:
            if (request == nullptr || request->pointer == nullptr)
                return kErrMissingPointer;
            if (request->kind >= mEntryCount)
                return kErrNoSuchObject;
            std::memcpy(request->pointer, &mEntries[request->kind], sizeof(std::int32_t));
            return kErrHandled;
        case kEventGetValue:
            if (request == nullptr)
                return kErrMissingPointer;
            return HandleGet(*request);
        case kEventSetValue:
        {
            if (request == nullptr || request->kind != kMenuRequestCode)
                return kErrMalformed;
            if (request->pointer == nullptr)
                return kErrMissingPointer;
            std::int32_t code;
            std::memcpy(&code, request->pointer, sizeof code);
            return HandleChoice(code);
        }
        default:
            break;
        }
    }

    const OSErr16 result = CItemView::EventHandler(event);
    if (event->eventID == kEventReset && mpButton != nullptr && mpDriverData != nullptr &&
        (event->viewID == mViewID || event->viewID == kViewAll))
        ResetFunctionDetails();
    return result;
}

OSErr16 CSwitchMenuView::HandleGet(SMenuRequest& request)
{
    switch (request.kind)
    {
    case kMenuRequestCode:
        if (request.pointer == nullptr)
            return kErrMissingPointer;
        return PassToItem(kEventGetValue, mViewID, request.pointer);
    case kMenuRequestSeparator:
        request.word = request.word == 0 ? 1 : 0;
        return kErrHandled;
    case kMenuRequestTitle:
    {
        if (request.pointer == nullptr)
            return kErrMissingPointer;
        CStringManager* strings = CStringManager::Instance();
        if (strings == nullptr)
            return kErrMissingComponent;
        if (const OSErr16 err =
                strings->GetStringCopy("1089", static_cast<unsigned short>(request.word),
                                       static_cast<char*>(request.pointer));
            err != kNoErr)
            return err;
        return kErrHandled;
    }
    default:
        return kErrMalformed;
    }
}

OSErr16 CSwitchMenuView::BuildMenu()
{
    std::uint8_t allowed[kAllowedTableSize] = {};
    CDriverData* item = nullptr;
    if (mpButton == nullptr)
        return kErrNoSuchObject;
    if (const OSErr16 err = mpButton->GetDriverDataItem(kItemButtonAllowedFunctions, item);
        err != kNoErr)
        return err;
    std::int8_t changed = 0;
    if (const OSErr16 err = item->CheckForUpdate(changed, this); err != kNoErr)
        return err;
    if (item->ValueSize() > sizeof allowed)
        return kErrDoesNotFit;
    if (const OSErr16 err = item->GetValue(allowed); err != kNoErr)
        return err;

    std::uint32_t count = 0;
    for (const std::int32_t* code = GetMenuItemsOrder(); *code >= 0 && count < kMaxEntries; ++code)
        if (*code < static_cast<std::int32_t>(kAllowedTableSize) && allowed[*code] != 0)
            mEntries[count++] = *code;
    const bool oneChoice = count == 1;
    if (!oneChoice && count < kMaxEntries)
        mEntries[count++] = kButtonDefault;
    mEntryCount = count;
    // A single function offers no choice.
    SetVisibility(oneChoice ? kVisibilityDisabled : kVisibilityShown);
    return kNoErr;
}

OSErr16 CSwitchMenuView::HandleChoice(std::int32_t code)
{
    if (code == kButtonDefault)
    {
        PassToItem(kEventReset, mViewID, nullptr);
        ResetFunctionDetails();
        return PassToItem(kEventApply, mViewID, nullptr);
    }
    const OSErr16 result = PassToItem(kEventSetValue, mViewID, &code);
    if (result != kNoErr && result != kErrHandled)
        return result;

    CDialogSuperView* dialog = nullptr;
    EViewID dialogID = kViewNone;
    OSErr16 made = kNoErr;
    switch (code)
    {
    case kFunctionKeystroke:
    case kFunctionKeystrokeAlt:
        made = MakeDialog(mpKeystrokeDialog, kViewKeystrokeDialog,
                          Offset(mDataItem, kKeystrokeOffset));
        dialog = mpKeystrokeDialog.get();
        dialogID = kViewKeystrokeDialog;
        break;
    case kFunctionModifiers:
    case kFunctionModifiersAlt:
        made = MakeDialog(mpModifiersDialog, kViewModifiersDialog,
                          Offset(mDataItem, kModifiersOffset));
        dialog = mpModifiersDialog.get();
        dialogID = kViewModifiersDialog;
        break;
    case kFunctionRunApplication:
        made = MakeDialog(mpRunAppDialog, kViewRunAppDialog, Offset(mDataItem, kApplicationOffset),
                          Offset(mDataItem, kNameOffset));
        dialog = mpRunAppDialog.get();
        dialogID = kViewRunAppDialog;
        break;
    case kFunctionMouseMode:
    case kFunctionPanScroll:
    {
        // These windows belong to the upper view, which links them when asked to update.
        mOpenDialog = code == kFunctionMouseMode ? kViewMouseModeDialog : kViewPanScrollDialog;
        if (CEventTranslator* translator = CEventTranslator::ExistingInstance())
            translator->EventHandler(kEventUpdate, mOpenDialog, nullptr);
        return result;
    }
    default:
        PassToItem(kEventApply, mViewID, &code);
        return result;
    }
    if (made != kNoErr)
    {
        // Without its dialog the function cannot be completed: go back to the function applied.
        PassToItem(kEventRevert, mViewID, nullptr);
        return made;
    }
    mOpenDialog = dialogID;
    dialog->Link(mpButton, kLinkSelf);
    return result;
}

OSErr16 CSwitchMenuView::CloseDialog(SEvent* event)
{
    mOpenDialog = kViewNone;
    if (mAskName != 0 && event->eventID == kEventApply && event->viewID == kViewKeystrokeDialog)
    {
        if (const OSErr16 err =
                MakeDialog(mpKeystrokeNameDialog, kViewKeystrokeNameDialog,
                           Offset(mDataItem, kNameOffset), Offset(mDataItem, kKeystrokeOffset));
            err != kNoErr)
        {
            PassToItem(kEventRevert, kViewAll, nullptr);
            return err;
        }
        // The function stays changed, unapplied, until the name dialog closes.
        mOpenDialog = kViewKeystrokeNameDialog;
        mpKeystrokeNameDialog->Link(mpButton, kLinkSelf);
        return kNoErr;
    }
    const OSErr16 result = PassToItem(event->eventID, kViewAll, event->eventData);
    if (CUpperView* upper = CUpperView::ExistingInstance())
    {
        SEvent update{kEventUpdate, kViewAll, nullptr};
        upper->EventHandler(&update);
    }
    return result;
}

void CSwitchMenuView::ResetFunctionDetails()
{
    for (const std::uint32_t offset :
         {kModifiersOffset, kKeystrokeOffset, kApplicationOffset, kNameOffset})
    {
        CDriverData* item = nullptr;
        if (mpButton->GetDriverDataItem(Offset(mDataItem, offset), item) != kNoErr ||
            item == nullptr)
            continue;
        item->Reset();
        item->Apply();
    }
}

void CSwitchMenuView::RemoveCode(std::span<std::int32_t> order, std::int32_t code)
{
    const auto end = std::find_if(order.begin(), order.end(), [](std::int32_t c) { return c < 0; });
    const auto found = std::find(order.begin(), end, code);
    if (found == end)
        return;
    std::copy(found + 1, end == order.end() ? end : end + 1, found);
    if (end == order.end())
        order.back() = -1;
}

const std::int32_t* CSideSwitchMenuView::GetMenuItemsOrder() const
{
    return sSideSwitchOrder;
}

void CSideSwitchMenuView::RemoveMenuItem(std::int32_t code)
{
    RemoveCode(sSideSwitchOrder, code);
}

const std::int32_t* CMouseButtonMenuView::GetMenuItemsOrder() const
{
    return sMouseButtonOrder;
}

void CMouseButtonMenuView::RemoveMenuItem(std::int32_t code)
{
    RemoveCode(sMouseButtonOrder, code);
}

const std::int32_t* CTabletButtonMenuView::GetMenuItemsOrder() const
{
    return sTabletButtonOrder;
}

void CTabletButtonMenuView::RemoveMenuItem(std::int32_t code)
{
    RemoveCode(sTabletButtonOrder, code);
}
