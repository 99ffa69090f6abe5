// The tablet's version as text.
#pragma once

#include "pages/CReadOnlyTextView.h"

#include <cstdint>

/// Shows a five-byte version as major, a dot, then minor and bug-fix run together: 1.0.5 is
/// "1.05".
class CTabletVersionView : public CReadOnlyTextView
{
public:
    using CReadOnlyTextView::CReadOnlyTextView;

    static void FormatVersion(const std::uint8_t version[5], char* out, std::size_t size);

protected:
    OSErr16 WriteText(char* out) override;
};
