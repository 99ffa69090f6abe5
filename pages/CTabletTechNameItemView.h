// The tablet's technical name, by its model number.
#pragma once

#include "pages/CReadOnlyTextView.h"

#include <cstdint>

/// Over the tablet's model number (item 20): shows the text with the model's index in the
/// string table "2101". A model that has no text of its own shows that of model 90, the
/// generic tablet, and so does a read that leaves the model unset.
class CTabletTechNameItemView : public CReadOnlyTextView
{
public:
    using CReadOnlyTextView::CReadOnlyTextView;

    static constexpr const char* kTable = "2101";
    static constexpr std::uint16_t kUnknownModel = 90;

    /// The name of model into out (256 bytes); false, and out empty, when there is none.
    static bool NameOfModel(std::uint16_t model, char* out);

protected:
    OSErr16 WriteText(char* out) override;
};
