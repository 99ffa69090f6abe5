// The list of connected displays, by name, for choosing a monitor.
#include "pages/CDynamicDisplayView.h"

#include "link/CDataKey.h"
#include "pages/SMenuRequest.h"

#include <cstdio>
#include <cstring>

namespace
{
/// Driver-wide settings: (1, 0), (16, 0).
CDataKey SystemKey()
{
    // The path (1, 0), (16, 0) is shared by both driver reads below; each read appends its own
    // parameter as the last pair.
    CDataKey key;
    key.AddKey(1, 0).AddKey(16, 0);
    return key;
}

constexpr std::uint16_t kParamDisplayCount = 270;
constexpr std::uint16_t kParamDisplayName = 222;
// This is the size of the local read buffer, and also the size HandleOwnEvent assumes for a
// caller's title buffer.
constexpr std::size_t kNameSize = 256;
} // namespace

OSErr16 CDynamicDisplayView::GetDisplayCountFromDriver(std::uint16_t& count)
{
    CDataKey key = SystemKey();
    key.AddKey(kParamDisplayCount, 0);
    std::uint16_t value = 0;
    const OSErr16 result = key.Execute(kCmdGet, sizeof value, &value);
    // The caller's count is written only when the read succeeds, so a failed read leaves it as it
    // was.
    if (result == kNoErr)
        count = value;
    return result;
}

OSErr16 CDynamicDisplayView::GetDisplayNameFromDriver(std::uint32_t n, char* buffer,
                                                      std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return kErrMissingPointer;
    CDataKey key = SystemKey();
    key.AddKey(kParamDisplayName, n);
    // The buffer is zeroed, and the last byte is forced to NUL after the read, so a name that
    // fills all 256 bytes still ends inside the buffer.
    char name[kNameSize] = {};
    const OSErr16 result = key.Execute(kCmdGet, sizeof name, name);
    if (result == kNoErr)
    {
        name[sizeof name - 1] = '\0';
        std::snprintf(buffer, size, "%s", name);
    }
    // After a failed read nothing was copied in, so this ends whatever the caller's buffer already
    // held at its last byte.
    buffer[size - 1] = '\0';
    // The number goes after whatever the buffer holds, cut where the buffer ends.
    const std::size_t used = std::strlen(buffer);
    // For example, with size 10, name "Display" and n 3: used is 7 and 3 bytes remain, so only "
    // (" and a NUL fit, giving "Display (". When used is size - 1, only the NUL is written.
    std::snprintf(buffer + used, size - used, " (%lu)", static_cast<unsigned long>(n));
    return result;
}

OSErr16 CDynamicDisplayView::HandleOwnEvent(SEvent* event)
{
    if (event->eventData == nullptr)
        return kErrMissingPointer;
    SMenuRequest request;
    // The request is copied out, and it is copied back at the end only for the cases that break
    // out of the switch.
    std::memcpy(&request, event->eventData, sizeof request);
    switch (event->eventID)
    {
    case kEventGetChildCount:
        // This is the count cached by the last update, not a fresh driver read.
        request.word = mDisplayCount;
        break;
    case kEventGetChild:
        // Child index 0 is answered with the pointer value 1, so displays are numbered from 1.
        request.pointer = reinterpret_cast<void*>(static_cast<std::uintptr_t>(request.word) + 1);
        break;
    case kEventGetValue:
        if (request.kind == kMenuRequestCode)
        {
            // The code is forwarded to the base as a value event on this view, with the caller's
            // pointer, so the value stays the data item's.
            SEvent get{kEventGetValue, mViewID, request.pointer};
            return CItemView::EventHandler(&get);
        }
        if (request.kind == kMenuRequestSeparator)
        {
            if (request.pointer == nullptr)
                return kErrMissingPointer;
            // Only word 0 is answered with 1; every other word gets 0.
            const std::uint32_t separator = request.word == 0 ? 1 : 0;
            std::memcpy(request.pointer, &separator, sizeof separator);
            return kErrHandled;
        }
        if (request.kind == kMenuRequestTitle)
        {
            if (request.pointer == nullptr)
                return kErrMissingPointer;
            // The caller's buffer is assumed to hold kNameSize bytes.
            const OSErr16 result = GetDisplayNameFromDriver(
                request.word, static_cast<char*>(request.pointer), kNameSize);
            // A driver failure is passed on; success becomes kErrHandled, so the base is not
            // asked.
            return result != kNoErr ? result : OSErr16{kErrHandled};
        }
        return kErrMalformed;
    case kEventSetValue:
        if (request.kind == kMenuRequestCode)
        {
            SEvent set{kEventSetValue, mViewID, request.pointer};
            return CItemView::EventHandler(&set);
        }
        return kErrMalformed;
    default:
        // Every other event on this view goes to the base unchanged.
        return CItemView::EventHandler(event);
    }
    std::memcpy(event->eventData, &request, sizeof request);
    return kErrHandled;
}

OSErr16 CDynamicDisplayView::EventHandler(SEvent* event)
{
    if (event->eventID == kEventUpdate)
    {
        // A display plugged in or taken away: the control rebuilds its list.
        std::uint16_t count = 0;
        // A failed read, or an unchanged count, leaves both the count and the refresh flag alone;
        // the update still reaches the base.
        if (GetDisplayCountFromDriver(count) == kNoErr && count != mDisplayCount)
        {
            mDisplayCount = count;
            mNeedsRefresh = 1;
        }
        return CItemView::EventHandler(event);
    }
    if (event->viewID == mViewID)
        return HandleOwnEvent(event);
    return CItemView::EventHandler(event);
}
