// The Default button of a page or dialog.
#pragma once

#include "views/CItemView.h"

/// Pressing it (a set value addressed to it) sends, through the translator, a reset, an apply
/// and an update for every view: with a dialog open these reach only the dialog, on a page the
/// upper view hands the reset to the page on show only. What a page's reset changes is recorded
/// in the undo journal.
class CDefaultButtonItemView : public CItemView
{
public:
    using CItemView::CItemView;

    OSErr16 EventHandler(SEvent* event) override;
};
