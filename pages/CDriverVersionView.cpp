// Version text of the driver.
#include "pages/CDriverVersionView.h"

#include "link/CStringManager.h"
#include "link/FileVersion.h"
#include "values/CDriverData.h"
#include "views/EUpdateEvent.h"

#include <cstdio>

namespace
{
/// Every text buffer of a get-value event holds this many bytes.
constexpr std::size_t kTextBufferSize = 256;
} // namespace

CDriverVersionView::CDriverVersionView(EViewID viewID, EDriverDataItem dataItem, EDataType dataType)
    : CItemView(viewID, dataItem, dataType)
{
    // A version that cannot be read is not hidden: the view says why there is none.
    mFailureVisibility = kVisibilityShown;
}

OSErr16 CDriverVersionView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    mShowsFailure = false;
    return CItemView::Link(grouping, index);
}

void CDriverVersionView::FailureText(OSErr16 result, char* out)
{
    out[0] = '\0';
    CStringManager* strings = CStringManager::Instance();
    if (strings != nullptr &&
        strings->GetStringCopy(kTable, NoDriverAnswered(result) ? kTextNotRunning : kTextUnknown,
                               out) != kNoErr)
        out[0] = '\0';
}

void CDriverVersionView::FormatVersion(const std::uint8_t version[5], char* out, std::size_t size)
{
    const char* stage = version[3] == FileVersion::kStageDevelopment ? "a"
                        : version[3] == FileVersion::kStageBeta      ? "\xC3\x9F"
                                                                     : "-";
    std::snprintf(out, size, "%d.%d.%d%s%d", version[0], version[1], version[2], stage, version[4]);
}

OSErr16 CDriverVersionView::EventHandler(SEvent* event)
{
    if (mpDriverData == nullptr)
        return kNoErr;
    const bool own = event->viewID == mViewID;
    if (!own && event->viewID != kViewAll)
        return kNoErr;
    switch (event->eventID)
    {
    case kEventSetValue:
    case kEventRevert:
    case kEventReset:
        return own ? kErrHandled : kNoErr;
    case kEventGetValue:
    {
        if (!own || event->eventData == nullptr)
            return kNoErr;
        std::uint8_t version[kTextBufferSize] = {};
        if (mpDriverData->ValueSize() != sizeof(FileVersion))
            return kErrDoesNotFit;
        if (const OSErr16 err = mpDriverData->GetValue(version); err != kNoErr)
        {
            FailureText(err, static_cast<char*>(event->eventData));
            return kErrHandled;
        }
        FormatVersion(version, static_cast<char*>(event->eventData), kTextBufferSize);
        return kErrHandled;
    }
    default:
    {
        const OSErr16 result = CItemView::EventHandler(event);
        if (event->eventID == kEventUpdate)
        {
            // A poll that fails after one that did not (or the first poll failing) changes the
            // text: the control is told, as for a new version. The poll that succeeds again
            // reports its value as changed itself.
            const bool failed = mpDriverData != nullptr && mpDriverData->LastStatus() != kNoErr;
            if (failed && !mShowsFailure)
                SendUpdate(kUpdateValue);
            mShowsFailure = failed;
        }
        if (!own || (result != kNoErr && result != kErrHandled))
            return result;
        return kErrHandled;
    }
    }
}
