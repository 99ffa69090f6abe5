// The monitor chooser: the monitor item, its enabling by the screen-area choice, and the list of
// the driver's displays.
#include "pages/CWhichMonitorItemView.h"

#include "link/CDataKey.h"
#include "link/ECommand.h"
#include "views/CItemView.h"
#include "views/SListRequest.h"
#include "views/TViewFactory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
/// The screen-area choice below which no monitor is chosen.
constexpr std::uint16_t kFirstMonitorChoice = 2;
// Parameter numbers under the system key: the display count, and the display name indexed by
// display number.
constexpr std::uint16_t kParamDisplayCount = 270;
constexpr std::uint16_t kParamDisplayName = 222;
constexpr std::size_t kNameSize = 256;

/// The driver's system object: (1, 0), (16, 0).
CDataKey SystemKey()
{
    // A fresh key is built on each call, and the callers append their own parameter to it.
    CDataKey key;
    key.AddKey(1, 0);
    key.AddKey(16, 0);
    return key;
}
} // namespace

CWhichMonitorItemView::CWhichMonitorItemView(EViewID viewID) : CSuperView(viewID) {}

CWhichMonitorItemView::~CWhichMonitorItemView() = default;

OSErr16 CWhichMonitorItemView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    // The monitor view and the enabling view both use this view's ID. Only the monitor view is
    // registered. The enabling view reads the screen-area item as short data and is driven from
    // Link, Unlink and EventHandler here.
    if (const OSErr16 err =
            TViewFactory<CItemView>::CreateAndRegisterItemView(mViewID, kItemScreenMonitor, this);
        err != kNoErr)
        return err;
    if (const OSErr16 err = TViewFactory<CItemView>::CreateItemView(mViewID, kItemScreenArea,
                                                                    mpEnablingView, kTypeShort);
        err != kNoErr)
        return err;
    // Disabled while the choice is below 2: the compare holds for smaller values only.
    return mpEnablingView->SetCompareValue(
        &kFirstMonitorChoice, sizeof kFirstMonitorChoice,
        static_cast<ECompareStyle>(kCompareExcludeEqual | kCompareExcludeGreater));
}

OSErr16 CWhichMonitorItemView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    // The link index is resolved once, so the superview and the enabling view link to the same
    // grouping with kLinkSelf.
    CDataGrouping* resolved = ResolveLinkIndex(grouping, index);
    CSuperView::Link(resolved, kLinkSelf);
    mpEnablingView->Link(resolved, kLinkSelf);
    return kNoErr;
}

OSErr16 CWhichMonitorItemView::Unlink()
{
    CSuperView::Unlink();
    mpEnablingView->Unlink();
    return kNoErr;
}

std::uint16_t CWhichMonitorItemView::GetDisplayCountFromDriver()
{
    // A failed read gives 0, so the list then has no rows and no title or selection can be set.
    CDataKey key = SystemKey();
    key.AddKey(kParamDisplayCount, 0);
    std::uint16_t count = 0;
    if (key.Execute(kCmdGet, sizeof count, &count) != kNoErr)
        return 0;
    return count;
}

// For example, with n 2, size 8 and driver name "Display", the number " (2)" takes 4 bytes. The
// name gets 8 - 1 - 4 = 3 bytes, which gives "Dis (2)".
OSErr16 CWhichMonitorItemView::GetDisplayNameFromDriver(std::uint32_t n, char* out,
                                                        std::size_t size)
{
    if (out == nullptr || size == 0)
        return kErrMissingPointer;
    char name[kNameSize] = {};
    CDataKey key = SystemKey();
    key.AddKey(kParamDisplayName, n);
    const OSErr16 result = key.Execute(kCmdGet, sizeof name, name);
    // The name is terminated by hand, since the driver may fill the whole buffer.
    name[sizeof name - 1] = '\0';
    // After a failed read only the number remains, as in " (2)".
    if (result != kNoErr)
        name[0] = '\0';
    // The number tells two displays of one name apart; a long name is cut, not the number.
    char number[24];
    const int numberLength =
        std::snprintf(number, sizeof number, " (%lu)", static_cast<unsigned long>(n));
    const std::size_t numberBytes =
        std::min(static_cast<std::size_t>(std::max(numberLength, 0)), size - 1);
    const std::size_t nameLength = std::min(std::strlen(name), size - 1 - numberBytes);
    std::memcpy(out, name, nameLength);
    std::memcpy(out + nameLength, number, numberBytes);
    out[nameLength + numberBytes] = '\0';
    return result;
}

OSErr16 CWhichMonitorItemView::HandleListRequest(SEvent* event)
{
    // word2 carries the asked row or the subdata kind. word3 is a handle that
    // SListRequest::Pointer turns into the value's buffer. word1 is the row whose title is asked
    // for.
    auto* request = static_cast<SListRequest*>(event->eventData);
    switch (event->eventID)
    {
    case kEventGetChildCount:
        request->word2 = GetDisplayCountFromDriver();
        return kErrHandled;
    case kEventGetChild:
    {
        const std::uint16_t count = GetDisplayCountFromDriver();
        // Rows count from 1, and 0 ends the list. With 2 displays, word2 of 0 gives 1, 1 gives 2,
        // and 2 gives 0.
        request->word3 = request->word2 < count ? request->word2 + 1 : 0;
        return kErrHandled;
    }
    case kEventGetValue:
    {
        void* out = SListRequest::Pointer(request->word3);
        if (out == nullptr)
            return kErrMissingPointer;
        switch (request->word2)
        {
        case kSubdataRebuild:
        {
            // Rebuilt when the displays came or went since the list was last built.
            const std::uint16_t count = GetDisplayCountFromDriver();
            // The first request after the count changes, say from 1 to 2, answers 1 and stores 2.
            // Any later request answers 0 until the count changes again.
            const std::uint32_t rebuild = count != mListedDisplayCount ? 1 : 0;
            mListedDisplayCount = count;
            std::memcpy(out, &rebuild, sizeof rebuild);
            return kErrHandled;
        }
        case kSubdataSelection:
        {
            std::uint32_t monitor = 0;
            // The stored monitor number is the selected row. It is read through the superview
            // under this view's ID, which reaches the registered monitor view.
            SEvent get{kEventGetValue, mViewID, &monitor};
            const OSErr16 result = CSuperView::EventHandler(&get);
            // The row is written as a pointer-sized value.
            const std::uintptr_t row = monitor;
            std::memcpy(out, &row, sizeof row);
            return result;
        }
        case kSubdataTitle:
        {
            const auto n = static_cast<std::uint32_t>(request->word1);
            // Row 0 and rows past the current count have no display, so no title is written for
            // them.
            if (n == 0 || n > GetDisplayCountFromDriver())
                return kErrBadRequest;
            // The title is cut to kListTextSize bytes, including the display number.
            GetDisplayNameFromDriver(n, static_cast<char*>(out), kListTextSize);
            return kErrHandled;
        }
        default:
            return kErrMalformed;
        }
    }
    case kEventSetValue:
    {
        if (request->word2 != kSubdataSelection)
            return kErrMalformed;
        const void* in = SListRequest::Pointer(request->word3);
        if (in == nullptr)
            return kErrMissingPointer;
        std::uintptr_t row = 0;
        std::memcpy(&row, in, sizeof row);
        // The same row range as for titles applies. With 2 displays, only rows 1 and 2 are stored.
        if (row == 0 || row > GetDisplayCountFromDriver())
            return kErrBadRequest;
        std::uint32_t monitor = static_cast<std::uint32_t>(row);
        SEvent set{kEventSetValue, mViewID, &monitor};
        return CSuperView::EventHandler(&set);
    }
    default:
        return kNoErr;
    }
}

OSErr16 CWhichMonitorItemView::EventHandler(SEvent* event)
{
    // Gets, sets and child requests for this view's own ID that carry data are all answered as
    // list requests. They reach the monitor item only through the get and set that
    // HandleListRequest makes.
    if (event->viewID == mViewID && event->eventData != nullptr &&
        (event->eventID == kEventGetValue || event->eventID == kEventSetValue ||
         event->eventID == kEventGetChildCount || event->eventID == kEventGetChild))
        return HandleListRequest(event);
    const OSErr16 result = CSuperView::EventHandler(event);
    // The enabling view is not registered, so updates are passed to it here.
    if (event->eventID == kEventUpdate)
        mpEnablingView->EventHandler(event);
    return result;
}
