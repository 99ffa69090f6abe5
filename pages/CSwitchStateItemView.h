// A button-state bit mask as text, for the diagnostics pages.
#pragma once

#include "views/CItemView.h"

#include <cstdint>

/// Shows the numbers of the set bits of a 32-bit mask, lowest bit as 1: "1, 3, 5"; with no bit
/// set, the text of key "3001" index 7. Read only: set, revert and reset change nothing.
class CSwitchStateItemView : public CItemView
{
public:
    using CItemView::CItemView;

    OSErr16 EventHandler(SEvent* event) override;

    /// The text of a mask into out (256 bytes); with no bit set, none is written and false is
    /// returned.
    static bool FormatBits(std::uint32_t mask, char* out);

protected:
    /// Writes the text of the current value into out.
    virtual OSErr16 FormatValue(std::uint32_t value, char* out) const;
};

/// Shows the lowest 16 bits of the mask as '0' and '1', lowest bit first.
class CBinarySwitchStateItemView : public CSwitchStateItemView
{
public:
    using CSwitchStateItemView::CSwitchStateItemView;

    static void FormatBinary(std::uint32_t mask, char* out);

protected:
    OSErr16 FormatValue(std::uint32_t value, char* out) const override;
};
