// The driver's version as text.
#pragma once

#include "views/CItemView.h"

/// Shows a five-byte version as "major.minor.bugfix", the stage ("a" development, "ß" beta,
/// "-" release) and the build: 6.1.2-5. Read only: set, revert and reset change nothing.
class CDriverVersionView : public CItemView
{
public:
    using CItemView::CItemView;

    OSErr16 EventHandler(SEvent* event) override;

    /// The text of a version (at most 255 bytes and the terminator) into out.
    static void FormatVersion(const std::uint8_t version[5], char* out, std::size_t size);
};
