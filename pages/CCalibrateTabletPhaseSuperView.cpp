// The two-stage tablet calibration dialog: a state machine over the driver's progress value.
#include "pages/CCalibrateTabletPhaseSuperView.h"

#include "link/CStringManager.h"
#include "model/CDataGrouping.h"
#include "values/CDriverData.h"
#include "views/CItemView.h"
#include "views/EUpdateEvent.h"
#include "views/TViewFactory.h"

#include <cstdio>
#include <cstring>

namespace
{
enum : EViewID
{
    kViewStart = 4231,
    kViewReadyText = 4232,
    kViewProgress = 4233,
    kViewIntroText = 4234,
    kViewRunningText = 4235,
    kViewDoneText = 4236,
    kViewFirstStageText = 4237,
    kViewSecondStageText = 4238,
    kViewFailedText = 4239,
    kViewFailureCode = 4240,
    kViewCloseButton = 4241,
};

/// The first stage is done once the progress passes this value, the second past the next.
constexpr std::int16_t kFirstStageDone = 101;
constexpr std::int16_t kSecondStageDone = 201;

/// Writes format with its first number conversion (%d, %u, %ld, %lu, %x) replaced by value; a
/// text that is not ours to trust is never handed to printf as a format.
void FormatNumber(const char* format, std::uint32_t value, char* out, std::size_t size)
{
    // Each pass looks at one percent sign, and the next search starts two characters on, so "%%"
    // is skipped as a pair: in "100%% %lu" the pass at "%%" is skipped and the one at "%lu" is
    // used.
    for (const char* percent = std::strchr(format, '%'); percent != nullptr;
         percent = std::strchr(percent + 2, '%'))
    {
        const char* end = percent + 1;
        // Any run of 'l' modifiers is accepted; the number is always printed as unsigned long,
        // whatever width the conversion asks for.
        while (*end == 'l')
            ++end;
        if (*end != '\0' && std::strchr("duxX", *end) != nullptr)
        {
            // The text before the percent sign is copied through a precision, the number replaces
            // the conversion, and the rest goes in as a %s argument, so later percent signs print
            // literally: "Code %lu." with 7 gives "Code 7.".
            const char* numberFormat = *end == 'x'   ? "%.*s%lx%s"
                                       : *end == 'X' ? "%.*s%lX%s"
                                                     : "%.*s%lu%s";
            std::snprintf(out, size, numberFormat, static_cast<int>(percent - format), format,
                          static_cast<unsigned long>(value), end + 1);
            return;
        }
        // A lone percent sign at the end stops the search; otherwise the next strchr would start
        // past the terminator.
        if (*end == '\0')
            break;
    }
    // With no number conversion, format is copied as plain text and its percent signs are not
    // interpreted.
    std::snprintf(out, size, "%s", format);
}
} // namespace

OSErr16 CCalibrateTabletPhaseSuperView::Init()
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    // Init registers only the progress bar here, read as a short; the other views of this dialog
    // are reached only through EventBack updates.
    return TViewFactory<CItemView>::CreateAndRegisterItemView(
        kViewProgress, kItemCalibrationProgress, this, kLinkSelf, nullptr, 0, kTypeShort);
}

void CCalibrateTabletPhaseSuperView::EventBack(EViewID viewID, std::uint32_t update)
{
    SendUpdateFor(viewID, update);
}

OSErr16 CCalibrateTabletPhaseSuperView::Link(CDataGrouping* tablet, std::uint32_t index)
{
    mpPhaseGrouping = ResolveLinkIndex(tablet, index);
    // CSuperView::Link is made only for the item lookups and is undone after them, so the dialog's
    // lasting link is the CDialogSuperView::Link at the end.
    if (const OSErr16 err = CSuperView::Link(tablet, index); err != kNoErr)
        return err;
    if (mpPhaseGrouping == nullptr)
        return kErrNoSuchObject;
    CDriverData* selected = nullptr;
    if (const OSErr16 err = mpPhaseGrouping->GetDriverDataItem(kItemSelectedRow, selected);
        err != kNoErr)
        return err;
    if (selected != nullptr)
    {
        // The selected row is read into a scratch buffer and not kept. A value over 256 bytes is
        // not read, and only a read error stops the link.
        std::uint8_t buffer[256] = {};
        if (selected->ValueSize() <= sizeof buffer)
            if (const OSErr16 err = selected->GetValue(buffer); err != kNoErr)
                return err;
    }
    // These lookups go unchecked: a missing progress item ends the link just below, and a missing
    // mode item makes ForceMode do nothing.
    mpPhaseGrouping->GetDriverDataItem(kItemCalibrationProgress, mpProgressData);
    mpPhaseGrouping->GetDriverDataItem(kItemSystemParam229, mpModeData);
    std::uint16_t progress = 0;
    if (mpProgressData == nullptr)
        return kErrNoSuchObject;
    if (const OSErr16 err = mpProgressData->GetValue(&progress); err != kNoErr)
        return err;
    CSuperView::Unlink();
    // Beginning runs before the dialog link, so the views start in the ready layout and the driver
    // is told (mode 0) that the pane drives the calibration.
    Beginning();
    return CDialogSuperView::Link(mpPhaseGrouping, kLinkSelf);
}

void CCalibrateTabletPhaseSuperView::ForceMode(std::uint8_t value)
{
    // The mode is written only when the driver's item is exactly one byte; otherwise nothing is
    // changed or sent.
    if (mpModeData == nullptr || mpModeData->ValueSize() != sizeof value)
        return;
    mpModeData->ChangeValue(&value);
    mpModeData->ForceApply();
}

void CCalibrateTabletPhaseSuperView::Beginning()
{
    mPhase = kPhaseReady;
    EventBack(kViewIntroText, kUpdateShow);
    EventBack(kViewIntroText, kUpdateValue);
    EventBack(kViewReadyText, kUpdateShow);
    EventBack(kViewStart, kUpdateShow);
    EventBack(kViewCloseButton, kUpdateDisable);
    EventBack(kViewCloseButton, kUpdateHide);
    ForceMode(0);
}

void CCalibrateTabletPhaseSuperView::TransitionStart()
{
    mPhase = kPhaseFirstStage;
    EventBack(kViewRunningText, kUpdateShow);
    EventBack(kViewRunningText, kUpdateValue);
    EventBack(kViewFirstStageText, kUpdateShow);
    EventBack(kViewSecondStageText, kUpdateHide);
    EventBack(kViewReadyText, kUpdateDisable);
    EventBack(kViewReadyText, kUpdateHide);
    EventBack(kViewStart, kUpdateDisable);
    EventBack(kViewStart, kUpdateHide);
    // Progress is set to zero and written before the stage runs. Without this, a value of 201 left
    // from an earlier run would move the dialog on at the very next update.
    if (mpProgressData != nullptr)
    {
        const std::uint16_t zero = 0;
        mpProgressData->ChangeValue(&zero);
        mpProgressData->ForceApply();
    }
}

void CCalibrateTabletPhaseSuperView::TransitionOneToTwo()
{
    mPhase = kPhaseSecondStage;
    EventBack(kViewSecondStageText, kUpdateShow);
    EventBack(kViewFirstStageText, kUpdateHide);
}

void CCalibrateTabletPhaseSuperView::TransitionEnd()
{
    // Finished and failed are left only by a new start press or a new link: every transition on
    // update needs a running stage.
    mPhase = kPhaseFinished;
    EventBack(kViewDoneText, kUpdateShow);
    EventBack(kViewDoneText, kUpdateValue);
    EventBack(kViewCloseButton, kUpdateShow);
}

void CCalibrateTabletPhaseSuperView::TransitionError()
{
    mPhase = kPhaseFailed;
    EventBack(kViewFailedText, kUpdateShow);
    EventBack(kViewFailedText, kUpdateValue);
    EventBack(kViewFailureCode, kUpdateValue);
    EventBack(kViewCloseButton, kUpdateShow);
}

OSErr16 CCalibrateTabletPhaseSuperView::ReadProgress(std::uint16_t& progress)
{
    if (mpProgressData == nullptr)
        return kErrNoSuchObject;
    std::int8_t changed = 0;
    // The poll makes the read give the driver's present value; whether it changed is ignored.
    if (const OSErr16 err = mpProgressData->CheckForUpdate(changed, nullptr); err != kNoErr)
        return err;
    return mpProgressData->GetValue(&progress);
}

OSErr16 CCalibrateTabletPhaseSuperView::EventHandler(SEvent* event)
{
    const std::uint32_t kind = event->eventID;
    // Every get-value reads the progress, even for views other than the bar and the failure code.
    // A failed read returns its error instead of passing the event to the base.
    if (kind == kEventGetValue && mpProgressData != nullptr)
    {
        std::uint16_t progress = 0;
        if (const OSErr16 err = ReadProgress(progress); err != kNoErr)
            return err;
        if (event->viewID == kViewProgress && event->eventData != nullptr)
        {
            // The bar shows the progress only while a stage runs or after a failure.
            const bool running =
                mPhase == kPhaseFirstStage || mPhase == kPhaseSecondStage || mPhase == kPhaseFailed;
            // Example: progress 150 in the second stage shows 150, while the same value in the
            // ready or finished phase shows 0.
            const std::uint32_t shown = running ? progress : 0;
            std::memcpy(event->eventData, &shown, sizeof shown);
            return kErrHandled;
        }
        if (event->viewID == kViewFailureCode && event->eventData != nullptr)
        {
            // The failure code's format is text 1 of string table "4230". "%lu" is used when there
            // is no string manager, the lookup fails or the text is empty.
            char format[CStringManager::kStringBufferSize] = "%lu";
            if (CStringManager* strings = CStringManager::Instance())
                if (strings->GetStringCopy("4230", 1, format) != kNoErr || format[0] == '\0')
                    std::snprintf(format, sizeof format, "%s", "%lu");
            // Terminates the buffer in case the copied text filled it.
            format[sizeof format - 1] = '\0';
            char text[CStringManager::kStringBufferSize] = {};
            // The table text goes through FormatNumber rather than straight to printf as a format,
            // so only its first number conversion is filled.
            FormatNumber(format, progress, text, sizeof text);
            std::memcpy(event->eventData, text, std::strlen(text) + 1);
            return kErrHandled;
        }
    }
    else if (kind == kEventSetValue && event->viewID == kViewStart)
        TransitionStart();
    else if (kind == kEventRevert || kind == kEventApply)
        ForceMode(1);
    else if (kind == kEventUpdate && event->viewID == kViewProgress)
    {
        std::uint16_t progress = 0;
        if (const OSErr16 err = ReadProgress(progress); err != kNoErr)
            return err;
        if (event->eventData != nullptr)
            std::memcpy(event->eventData, &progress, sizeof progress);
        // Read as signed, a raw 65533 is -3, which in a running stage moves the dialog to failed.
        const auto signedProgress = static_cast<std::int16_t>(progress);
        const bool running = mPhase == kPhaseFirstStage || mPhase == kPhaseSecondStage;
        // Failure is tested first, and one update moves at most one step. Example: progress 250 in
        // the first stage moves only to the second stage, and the next update finishes.
        if (signedProgress >= -5 && signedProgress <= -2 && running)
            TransitionError();
        else if (signedProgress >= kFirstStageDone && mPhase == kPhaseFirstStage)
            TransitionOneToTwo();
        else if (signedProgress >= kSecondStageDone && mPhase == kPhaseSecondStage)
            TransitionEnd();
        // The bar is told its value changed after every update, whatever the phase.
        EventBack(kViewProgress, kUpdateValue);
    }
    // Every event reaches the dialog base except get-values for the bar and the failure code,
    // which end as kErrHandled, and failed progress reads, which return their error.
    return CDialogSuperView::EventHandler(event);
}
