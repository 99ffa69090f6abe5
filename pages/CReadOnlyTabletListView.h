// The connected tablets by name, for choosing the one the diagnostics show.
#pragma once

#include "views/CListSuperView.h"

#include <cstdint>

/// Lists the driver root's tablets; its rows cannot be changed. Each row (view 1173) holds the
/// tablet's name (1174, item 19) and model (1175, item 20) and is titled with the model's name
/// from the string table "2100", or the tablet's own name when the model has none. The list
/// keeps the chosen row itself: choosing a tablet here does not change the tablet the pane
/// shows.
class CReadOnlyTabletListView : public CListSuperView
{
public:
    static constexpr EViewID kRowView = 1173;
    static constexpr EViewID kNameView = 1174;
    static constexpr EViewID kModelView = 1175;
    static constexpr const char* kNameTable = "2100";

    explicit CReadOnlyTabletListView(EViewID viewID);
    ~CReadOnlyTabletListView() override;

    OSErr16 Init() override;
    CListSuperView* CreateListView() override;
    OSErr16 InitDataItems() override;
    OSErr16 GetItemData(EItemSubdata subdata, void* out) override;
    OSErr16 SetItemData(EItemSubdata subdata, void* in) override;

    /// The chosen row's index.
    std::uint32_t SelectedIndex() const { return mSelectedIndex; }
    /// The row of the tablet at position of the root, or none.
    CListSuperView* RowOfPosition(std::uint32_t position) const { return RowAt(position); }
    /// Makes the next refresh tell the list's control to load its rows again.
    void MarkChanged() { mListChanged = 1; }
    /// The most recently initialised list.
    static CReadOnlyTabletListView* msTabletList;

private:
    /// A get value for one of this row's item views, sent to the row itself.
    OSErr16 Read(EViewID view, void* out);

    std::uint32_t mSelectedIndex = 0;
};
