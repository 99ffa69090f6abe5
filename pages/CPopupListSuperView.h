// The list of a pop-up menu's entries (view 1505), and the editing of its entries.
#pragma once

#include "views/CListSuperView.h"

#include <cstdint>
#include <memory>
#include <vector>

class CKeystrokeNameSuperView;
class CKeystrokeSuperView;
class CPopupItem;
class CPopupRoot;
class CRunAppSuperView;

/// Shows the entries of a pop-up menu as rows (CPopupItemSuperView, view 1506); a sub-menu
/// entry's row holds the rows of its own entries. The top list adds entries of a kind, opens the
/// keystroke, keystroke name and run-application dialogs on an entry anywhere below it, removes
/// entries and moves them within a menu and between a menu and its sub-menus.
class CPopupListSuperView : public CListSuperView
{
public:
    /// The values of the adding pop-up buttons that add an entry, and the kinds they add.
    enum EAddChoice : EViewID
    {
        kAddKeystroke = 1501,
        kAddApplication = 1502,
        kAddKind2 = 1518,
        kAddKind3 = 1519,
        kAddKind8 = 1520,
        kAddKind9 = 1521,
    };
    enum : EViewID
    {
        kViewList = 1505,
        kViewRow = 1506,
        kViewKind = 1509,
        kViewTitle = 1510,
        kViewKeystroke = 1511,
        kViewApplication = 1512,
        kViewKeystrokeDialog = 2000,
        kViewKeystrokeNameDialog = 2050,
        kViewRunAppDialog = 2200,
    };

    explicit CPopupListSuperView(EViewID viewID);
    ~CPopupListSuperView() override;

    OSErr16 Init() override;
    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 DialogResult(SEvent* event) override;
    /// Adds an entry of the kind the add choice names and opens it for editing; 0 and nothing
    /// added for another choice, or for a second entry of a kind that may be there only once.
    OSErr16 CreateChild(EViewID viewID) override;
    /// Removes the entry of row, at any depth: moved to the end of its menu, emptied, applied
    /// and dropped at the next count. 1542 when the row is not there.
    OSErr16 DestroyChild(void* child) override;
    CListSuperView* CreateListView() override;
    bool IsItemRemovable(CListSuperView* row) override;
    /// Any sub-data but the selection opens the row given at in (the row itself) for editing.
    OSErr16 SetItemData(EItemSubdata subdata, void* in) override;
    /// Always the first row.
    OSErr16 GetDefaultSelection() const { return 0; }
    /// Makes this list the nested list of row: its changes climb to the row.
    void SetParentList(CListSuperView* row) { mpParentList = row; }

    /// Brings the rows up to date with every entry of the menu at every depth, whatever its
    /// kind; writes nothing. The first failure.
    OSErr16 MakePopupsG3Safe();

    /// The index path, from this list down, of the entry being edited; empty when none.
    const std::vector<std::uint32_t>& CurrentEntry() const { return mCurrentEntry; }
    bool EditsNewEntry() const { return mNewEntry != 0; }

protected:
    /// The linked menu (or sub-menu entry), or none.
    CPopupRoot* Menu() const;
    /// Opens the entry of mCurrentEntry for editing by its kind.
    OSErr16 EditMenuItem();
    /// The row at the index path (after bringing the rows up to date), with the list holding it.
    CListSuperView* RowAtPath(const std::vector<std::uint32_t>& path, CListSuperView** holder);
    /// The index path of row below this list; false when it is not there.
    bool PathOf(const void* row, std::vector<std::uint32_t>& path);
    /// Moves row before, after or into target across menus: the entry is copied into target's
    /// menu at its place, and the original deleted. 1539 for a move into the entry itself or
    /// below it, or one that would nest deeper than the driver's paths reach.
    OSErr16 MoveAcrossMenus(const void* row, const void* target, EMoveChildPosition position);
    /// Sets the kind of the row's entry (a set value for 1509 to the row).
    static OSErr16 SetRowKind(CListSuperView* row, std::uint32_t kind);
    /// The kind of the row's entry, read through the row: a failure, or 1548.
    static OSErr16 GetRowKind(CListSuperView* row, std::uint32_t& kind);
    /// Forgets the entry being edited and the new-entry flag.
    void ClearCurrentEntry();

    std::unique_ptr<CKeystrokeSuperView> mpKeystrokeDialog;
    std::unique_ptr<CKeystrokeNameSuperView> mpKeystrokeNameDialog;
    std::unique_ptr<CRunAppSuperView> mpRunAppDialog;
    std::uint32_t mNewEntry = 0;
    std::vector<std::uint32_t> mCurrentEntry;
};
