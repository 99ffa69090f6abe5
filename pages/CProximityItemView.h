// Whether the tool is in proximity, as text.
#pragma once

#include "pages/CReadOnlyTextView.h"

#include <cstdint>

/// Over a proximity reading: the text with index 5 of the string table "3001" when the low
/// byte of the value is not 0 (in proximity), else index 6.
class CProximityItemView : public CReadOnlyTextView
{
public:
    using CReadOnlyTextView::CReadOnlyTextView;

    static constexpr const char* kTable = "3001";
    static constexpr unsigned short kInProximity = 5;
    static constexpr unsigned short kOutOfProximity = 6;

protected:
    OSErr16 WriteText(char* out) override;
};
