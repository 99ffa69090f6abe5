// The monitor chooser of the pen-mode dialog (view 2352).
#pragma once

#include "views/CSuperView.h"

#include <cstdint>
#include <memory>

class CItemView;

/// The monitor a tool maps to (item 140), enabled only while the screen-area choice (item 141)
/// names a monitor (2 and up). Its pop-up lists the driver's displays: the list requests of a
/// pop-up list (SListRequest) are answered with one row per display, the row being the display's
/// number counted from 1, titled with the driver's name of the display and its number.
class CWhichMonitorItemView : public CSuperView
{
public:
    explicit CWhichMonitorItemView(EViewID viewID);
    ~CWhichMonitorItemView() override;

    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Unlink() override;
    OSErr16 Init() override;

    /// The number of displays the driver maps to; 0 when it cannot be read.
    static std::uint16_t GetDisplayCountFromDriver();
    /// The driver's name of display n (from 1) followed by " (n)", cut to fit size bytes; the
    /// read's failure is returned with the number still written.
    static OSErr16 GetDisplayNameFromDriver(std::uint32_t n, char* out, std::size_t size);

private:
    OSErr16 HandleListRequest(SEvent* event);

    std::unique_ptr<CItemView> mpEnablingView;
    std::uint16_t mListedDisplayCount = 0; ///< the count the control's list was last built from
};
