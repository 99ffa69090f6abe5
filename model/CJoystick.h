// A tablet's joystick.
#pragma once

#include "model/CDataGrouping.h"

#include <memory>

class CButton;

/// A tablet's joystick: one setting and its button, made on first request. Its path is the
/// tablet's path plus (6).
class CJoystick : public CDataGrouping
{
public:
    CJoystick();
    ~CJoystick() override;

    /// Item 190; kErrBadRequest for any other number.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Primary index 0: the button, at the joystick's path plus (11, 0); none otherwise or when
    /// it cannot be made (the next request tries again).
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// 1 for the primary list, else 0.
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override;
    /// Applies item 190 if made, then the button if made; always 0.
    OSErr16 Apply() override;
    /// Resets item 190, then the button, making it if needed; always 0.
    OSErr16 Reset() override;

private:
    std::unique_ptr<CButton> mpButton;
};
