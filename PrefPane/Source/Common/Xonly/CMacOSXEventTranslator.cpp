// The event translator of this platform: control events in, update notifications out.
#include "PrefPane/Source/Common/Xonly/CMacOSXEventTranslator.h"

#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "platform/bundle/CBundle.h"
#include "views/CSuperView.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
/// The request a function menu takes with a set-value event: a word, a request kind and a
/// pointer, here to the chosen function code.
struct SMenuChoice
{
    std::uint32_t word;
    std::uint32_t kind;
    void* pointer;
};
constexpr std::uint32_t kMenuRequestCode = 1;

/// Counts one running EventHandler call for its scope.
class StDepth
{
public:
    explicit StDepth(std::uint16_t& depth) : mDepth(depth) { ++mDepth; }
    ~StDepth() { --mDepth; }
    StDepth(const StDepth&) = delete;
    StDepth& operator=(const StDepth&) = delete;

private:
    std::uint16_t& mDepth;
};

std::int32_t ReadInt32(const void* data)
{
    std::int32_t value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void WriteInt32(void* data, std::int32_t value)
{
    std::memcpy(data, &value, sizeof value);
}

/// The absolute value; the one negative number without a positive counterpart becomes the
/// largest positive one instead of overflowing.
std::int32_t Magnitude(std::int32_t value)
{
    if (value == std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::max();
    return value < 0 ? -value : value;
}
} // namespace

OSErr16 CMacOSXEventTranslator::EventHandler(std::uint32_t eventID, std::uint32_t viewID,
                                             void* data)
{
    if (mDepth > kMaxDepth)
        return kErrGeneric;
    StDepth depth(mDepth);

    std::int32_t magnitude = 0;
    switch (viewID)
    {
    case kViewSideSwitch1Menu:
    case kViewSideSwitch2Menu:
        if (eventID == kEventSetValue && data != nullptr)
        {
            SMenuChoice choice;
            std::memcpy(&choice, data, sizeof choice);
            if (choice.kind == kMenuRequestCode && choice.pointer != nullptr &&
                ReadInt32(choice.pointer) == kFunctionInk && mInkCheck)
                mInkCheck();
        }
        break;
    case kViewMouseSpeed:
    case kViewMouseModeSpeed:
        // The controls of these views work on negative numbers; the driver keeps magnitudes.
        if (eventID == kEventSetValue && data != nullptr)
        {
            magnitude = Magnitude(ReadInt32(data));
            data = &magnitude;
        }
        break;
    case kViewVersionText:
        return WriteVersionText(data);
    case kViewDiagnostics:
        // The technical diagnostics window reads its values itself.
        if (eventID == kEventGetValue)
            return kNoErr;
        break;
    default:
        break;
    }

    if (mpTopView == nullptr)
        return kErrNoTarget;
    SEvent event{eventID, viewID, data};
    const OSErr16 result = mpTopView->EventHandler(&event);
    if (result != kErrHandled)
        return result;
    if ((viewID == kViewMouseSpeed || viewID == kViewMouseModeSpeed) && eventID == kEventGetValue &&
        data != nullptr)
        WriteInt32(data,
                   static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(ReadInt32(data))));
    return kNoErr;
}

OSErr16 CMacOSXEventTranslator::EventBackToFramework(EViewID viewID, EUpdateEvent update)
{
    const SDriverEvent event{static_cast<std::int32_t>(viewID), static_cast<std::int32_t>(update)};
    BroadcastMessage(&event);
    return kNoErr;
}

OSErr16 CMacOSXEventTranslator::BroadcastMessage(const SDriverEvent* event)
{
    if (event == nullptr)
        return kErrMissingPointer;
    const SNotificationEntry userInfo[] = {{kControlTagKey, event->viewID},
                                           {kEUpdateEventKey, event->updateEvent}};
    CNotificationCenter::Instance().Post(kDriverEventNotification, userInfo);
    return kNoErr;
}

void CMacOSXEventTranslator::FormatVersionText(std::uint32_t version, char* out)
{
    const char* stage = "?";
    switch ((version >> 8) & 0xFF)
    {
    case 0x60:
        stage = "\xC3\x9F";
        break; // ß
    case 0x80:
        stage = "-";
        break;
    case 0x40:
        stage = "a";
        break;
    default:
        break;
    }
    std::snprintf(out, kVersionTextSize, "%u.%u.%u%s%u", version >> 24, (version >> 20) & 0xF,
                  (version >> 16) & 0xF, stage, version & 0xFF);
}

OSErr16 CMacOSXEventTranslator::WriteVersionText(void* data)
{
    if (data == nullptr)
        return kErrMissingPointer;
    if (!mPaneVersion)
    {
        if (const auto bundle = CBundle::FindByIdentifier(kConsumerControlPanelBundleIdentifier))
            mPaneVersion = bundle->VersionNumber();
    }
    if (!mPaneVersion)
    {
        // No bundle: an empty text rather than whatever the buffer held.
        static_cast<char*>(data)[0] = '\0';
        return kErrGeneric;
    }
    FormatVersionText(*mPaneVersion, static_cast<char*>(data));
    return kNoErr;
}
