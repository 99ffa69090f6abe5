// One row of the pop-up menu list (view 1506): an entry, and a sub-menu's own rows.
#pragma once

#include "pages/CPopupListSuperView.h"

#include <memory>

/// The row of one pop-up entry: item views for its kind (1509), title (1510), keystroke (1511)
/// and application (1512), and a nested list of the rows of its own entries, which has rows
/// only when the entry is a sub-menu.
class CPopupItemSuperView : public CPopupListSuperView
{
public:
    explicit CPopupItemSuperView(EViewID viewID);
    ~CPopupItemSuperView() override;

    OSErr16 InitDataItems() override;
    /// Kind (100), title (101) and, by kind, keystroke or application (102); 513 otherwise.
    OSErr16 GetItemData(EItemSubdata subdata, void* out) override;
    OSErr16 MoveChildData(std::int32_t newIndex) override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Unlink() override;
    /// Updates the nested rows first, then this row's item views.
    OSErr16 UpdateList(SEvent* event) override;
    CListSuperView* GetNestedList() const override;

private:
    std::unique_ptr<CPopupListSuperView> mpEntries;
};
