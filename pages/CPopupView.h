// The pop-up menu page (view 1500).
#pragma once

#include "views/CSuperView.h"

class CPopupListSuperView;

/// The page of the tablet's pop-up menu, linked to the menu of the tablet's first function set:
/// the entry list (1505), the Remove button (1503), the two pop-up buttons that add an entry
/// (1517 and 1524) and the page's Default button (1504). Linking the page, and its Default
/// button, empty every entry that is not a keystroke, an application or a sub-menu.
class CPopupView : public CSuperView
{
public:
    enum : EViewID
    {
        kViewPage = 1500,
        kViewRemove = 1503,
        kViewDefault = 1504,
        kViewList = 1505,
        kViewKindAtPage = 1509,
        kViewMenuText = 1507,
        kViewMenuValue = 1508,
        kViewAdd = 1517,
        kViewAddOther = 1524,
    };
    /// What the adding pop-up buttons always show.
    static constexpr std::int32_t kAddTitle = 1523;

    explicit CPopupView(EViewID viewID) : CSuperView(viewID) {}

    OSErr16 Init() override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 EventHandler(SEvent* event) override;

    CPopupListSuperView* List() const;

private:
    /// Empties the entries a menu may not hold and refreshes the page.
    OSErr16 MakeMenuSafe();
};
