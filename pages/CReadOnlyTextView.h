// An item view that shows its item as a text and ignores the user's attempts to change it.
#pragma once

#include "views/CItemView.h"

#include <cstddef>

/// The common behaviour of the information views: unlinked, it takes no event; an event for
/// another view (other than every view) is not taken; set, revert and reset of its own ID
/// change nothing and are taken; a get value of its own ID reads the item and writes its text
/// into the event's 256-byte buffer (a failed read writes nothing); every other event goes to
/// the item view, and one addressed to this view is taken unless that failed.
class CReadOnlyTextView : public CItemView
{
public:
    using CItemView::CItemView;

    /// The size of the buffer a get value writes the text into.
    static constexpr std::size_t kTextSize = 256;

    OSErr16 EventHandler(SEvent* event) override;

protected:
    /// Reads the item and writes its text (at most kTextSize bytes with the terminator) into
    /// out; a failure leaves out as it was.
    virtual OSErr16 WriteText(char* out) = 0;
};
