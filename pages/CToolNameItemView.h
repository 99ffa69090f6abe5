// A tool's name, which may refer to a localized text.
#pragma once

#include "views/CItemView.h"

#include <cstddef>
#include <cstdint>

/// Shows a tool's name: literal text as it is, and a reference ("\~57", "\~57:1") as the text
/// with that identifier in the string table "2102", followed by the ordinal plus one when the
/// ordinal is not 0 ("Grip Pen 2"). A set value with a text other than the one shown renames
/// the tool.
class CToolNameItemView : public CItemView
{
public:
    using CItemView::CItemView;

    static constexpr const char* kTable = "2102";
    /// The text shown for a reference whose identifier has none.
    static constexpr std::uint16_t kFallbackIndex = 17;
    static constexpr std::size_t kTextSize = 256;

    OSErr16 EventHandler(SEvent* event) override;

    /// The text shown for name into out (kTextSize bytes).
    static void ConvertToolNameString(const char* name, char* out);

private:
    /// The item's name, resolved, into out.
    OSErr16 ReadShownName(char* out);
};
