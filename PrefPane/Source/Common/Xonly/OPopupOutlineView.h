// The pop-up menu shown as a tree: select, edit, remove and reorder its entries.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QIcon>
#include <QPointer>
#include <QTreeView>
#include <cstdint>
#include <memory>
#include <vector>

class CEventTranslator;
class OPopupOutlineView;

/// The tree's model: it keeps no copy of the menu and asks the view tree, through its outline,
/// for every count, child, name and kind it shows.
class OPopupOutlineModel : public QAbstractItemModel
{
public:
    explicit OPopupOutlineModel(OPopupOutlineView* outline);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    /// Forgets every index handed out: the tree asks again from the top.
    void Reload();

private:
    OPopupOutlineView* mpOutline;
};

/// The outline of the pop-up menu (the list view 1505). Every question is a list event to the
/// view tree with the control's tag; every change (edit, remove, move) goes to the view tree,
/// which changes the driver's menu and tells the control to reload. Sub-menus open to show
/// their entries; entries are reordered by dragging them between rows, into a sub-menu (also by
/// dropping them on it) or out of one.
class OPopupOutlineView : public QTreeView, public OTranslatorEventHandler
{
    Q_OBJECT
public:
    /// The private type of a dragged entry: its reference as the view tree handed it out.
    static constexpr const char* kPboardType = "PopupmenuOutlineViewPboardType";
    /// The kind of a sub-menu entry, which opens.
    static constexpr std::uint32_t kSubMenuKind = 7;

    explicit OPopupOutlineView(QWidget* parent = nullptr);
    ~OPopupOutlineView() override;

    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

    /// Empties the handles, reloads the tree (opening every sub-menu), keeps the selection on
    /// the same entry where it still is, and lets the remove button follow the selection.
    void reloadData();
    /// Asks the view tree to remove the selected entry (if one is), then reloads.
    void removeSelectedItem();
    /// Asks the view tree to open the selected entry for editing.
    void editSelectedItem();

    /// The remove button: the one named by the "removeButton" property, in this window.
    QAbstractButton* removeButton();

    // The questions the model asks, by entry reference (0: the menu itself).
    std::uint32_t ChildCount(std::uintptr_t entry) const;
    std::uintptr_t Child(std::uintptr_t entry, std::uint32_t index) const;
    /// The entry's kind, or 10 when the view tree does not say.
    std::uint32_t Kind(std::uintptr_t entry) const;
    QString Name(std::uintptr_t entry) const;
    QIcon Symbol(std::uint32_t kind) const;
    /// Asks the view tree to move entry before or after target, or into it (position 2); then
    /// updates the list. True when that update succeeds.
    bool MoveEntry(std::uintptr_t entry, std::uintptr_t target, std::uint32_t position);

    /// One handle per entry reference for the current loading.
    struct SItemHandle
    {
        std::uintptr_t reference = 0;
        const SItemHandle* parent = nullptr;
        int row = 0;
    };
    const SItemHandle* HandleFor(std::uintptr_t reference, const SItemHandle* parent, int row);
    /// Forgets every handle (only while the model resets).
    void ClearHandles() { mKeyHolder.clear(); }
    /// The entry reference of index; 0 for the menu itself.
    static std::uintptr_t ReferenceOf(const QModelIndex& index);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    /// Keeps the remove button disabled without a selection, whoever enables it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::uint16_t eventToTranslator(std::uint32_t event, void* data) const;
    void PauseTimers();
    void ResumeTimers();
    /// The index of reference below parent (depth first); invalid when it is not shown.
    QModelIndex Find(std::uintptr_t reference, const QString& name, bool byName,
                     const QModelIndex& parent = {}) const;
    void UpdateRemoveButton();

    OPopupOutlineModel* mpModel;
    QPointer<QAbstractButton> mRemoveButton;
    std::vector<std::unique_ptr<SItemHandle>> mKeyHolder;
    CEventTranslator* mpEventTranslator;
    QIcon mRunAppImage;
    QIcon mKeystrokeImage;
    QIcon mAbsoluteImage;
    QIcon mRelativeImage;
    QIcon mZipLeftImage;
    QIcon mZipRightImage;
    QIcon mSubMenuImage;
    QIcon mBlankImage;
    bool mSelectionIsChanging = false;
    /// Set while the outline is destroyed: its window may be half gone, nothing is looked up.
    bool mTearingDown = false;
    /// The selected entry's name as it read when it was selected: a reload finds the entry by
    /// it when the rows moved under the selection.
    QString mSelectedName;
};
