// Remapped item views.
#include "pages/CRemappedItemView.h"

#include "values/CDriverData.h"

#include <algorithm>
#include <cstring>

// Keeps its own copy of the pairs, so the caller's span need not outlive the view.
OSErr16 CRemappedItemView::Init(std::span<const TKeyPair> pairs, std::uint8_t flag)
{
    mPairs.assign(pairs.begin(), pairs.end());
    mFlag = flag;
    return CItemView::Init();
}

std::uint32_t CRemappedItemView::MapToDriver(std::uint32_t uiValue) const
{
    // Linear search in which the first pair with a matching control value wins. A value with no
    // pair passes through unchanged, so an empty table maps every value to itself.
    const auto pair = std::find_if(mPairs.begin(), mPairs.end(),
                                   [&](const TKeyPair& p) { return p.uiValue == uiValue; });
    return pair != mPairs.end() ? pair->driverValue : uiValue;
}

std::uint32_t CRemappedItemView::MapToUI(std::uint32_t driverValue) const
{
    // This is the reverse search, and again the first match wins. With pairs {0,5} and {1,5},
    // MapToUI(5) is 0 while MapToDriver(1) is 5, so the two maps are not inverses when the table
    // repeats a value.
    const auto pair = std::find_if(mPairs.begin(), mPairs.end(),
                                   [&](const TKeyPair& p) { return p.driverValue == driverValue; });
    return pair != mPairs.end() ? pair->uiValue : driverValue;
}

OSErr16 CRemappedItemView::PassiveEventHandler(SEvent* event)
{
    const bool own = event->viewID == mViewID;
    // Unlinked views, events for other views, events without a buffer, and anything but get or set
    // go to the base handler unchanged.
    if (mpDriverData == nullptr || (!own && event->viewID != kViewAll) ||
        event->eventData == nullptr ||
        (event->eventID != kEventGetValue && event->eventID != kEventSetValue))
        return CItemView::PassiveEventHandler(event);
    // The control exchanges 32-bit numbers: a wider item cannot travel through them.
    if (mpDriverData->ValueSize() > sizeof(std::uint32_t))
        return kErrDoesNotFit;

    OSErr16 result;
    if (event->eventID == kEventGetValue)
    {
        // The mapped value is copied into the buffer even when the read fails. If the read writes
        // nothing, the control receives MapToUI(0).
        std::uint32_t value = 0;
        result = HandleGetValue(&value);
        value = MapToUI(value);
        std::memcpy(event->eventData, &value, sizeof value);
    }
    else
    {
        std::uint32_t value;
        // The buffer is a void pointer, so the number is copied out byte by byte instead of being
        // dereferenced.
        std::memcpy(&value, event->eventData, sizeof value);
        value = MapToDriver(value);
        result = HandleSetValue(&value);
    }
    // An event for every view returns the plain result. Only one addressed to this view turns
    // success into kErrHandled.
    if (!own)
        return result;
    return result != kNoErr ? result : kErrHandled;
}
