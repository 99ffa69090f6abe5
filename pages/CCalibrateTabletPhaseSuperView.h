// The two-stage tablet calibration dialog of the diagnostics (view 4230).
#pragma once

#include "views/CDialogSuperView.h"

#include <cstdint>

class CDriverData;

/// Runs the driver's two-stage calibration of a tablet and follows its progress value (tablet
/// item 44): past 100 the first stage is done, past 200 the second; -5 to -2 mean it failed.
/// Item 14 tells the driver whether the pane drives the calibration (0) or not (1).
class CCalibrateTabletPhaseSuperView : public CDialogSuperView
{
public:
    /// Where the calibration stands.
    enum EPhase : std::uint32_t
    {
        kPhaseReady = 0,
        kPhaseFirstStage = 1,
        kPhaseSecondStage = 2,
        kPhaseFinished = 3,
        kPhaseFailed = 4,
    };

    using CDialogSuperView::CDialogSuperView;

    OSErr16 Init() override;
    OSErr16 Link(CDataGrouping* tablet, std::uint32_t index) override;
    OSErr16 EventHandler(SEvent* event) override;

    std::uint32_t Phase() const { return mPhase; }

    void Beginning();
    void TransitionStart();
    void TransitionOneToTwo();
    void TransitionEnd();
    void TransitionError();
    /// Sends update for viewID through the event translator.
    void EventBack(EViewID viewID, std::uint32_t update);

private:
    /// Polls the progress value and reads it.
    OSErr16 ReadProgress(std::uint16_t& progress);
    /// Changes the mode item to value and writes it to the driver.
    void ForceMode(std::uint8_t value);

    CDataGrouping* mpPhaseGrouping = nullptr;
    CDriverData* mpProgressData = nullptr;
    CDriverData* mpModeData = nullptr;
    std::uint32_t mPhase = kPhaseReady;
};
