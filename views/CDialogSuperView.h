// The base of every dialog: linking opens it modally, OK or Cancel closes it.
#pragma once

#include "views/CSuperView.h"

/// Linking a dialog makes it the upper view's event target (every event goes to it), shows
/// every child's value, remembers each value to go back to and opens the window with the
/// dialog's view ID. An apply (OK) or revert (Cancel) for that ID reaches every child, closes
/// the dialog and is then handed to the upper view, so that whoever opened it sees the outcome.
class CDialogSuperView : public CSuperView
{
public:
    explicit CDialogSuperView(EViewID viewID) : CSuperView(viewID) {}

    OSErr16 EventHandler(SEvent* event) override;
    /// A failed link leaves the dialog closed and off the stack.
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
};
