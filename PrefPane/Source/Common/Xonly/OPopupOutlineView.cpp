// The pop-up menu outline: a tree that asks the view tree for everything it shows.
#include "PrefPane/Source/Common/Xonly/OPopupOutlineView.h"

#include "PrefPane/Source/Common/Xonly/CMacOSXEventTranslator.h"
#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "PrefPane/Source/Common/Xonly/OPopUpButtonList.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "PrefPane/Source/Common/Xonly/UUnlistedValue.h"
#include "values/MetaString.h"
#include "views/CEventTranslator.h"
#include "views/EUpdateEvent.h"
#include "views/SListRequest.h"

#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <cstring>

namespace
{
/// What an entry's kind reads before the view tree answers: no kind.
constexpr std::uint32_t kNoKind = 10;

QIcon SymbolNamed(const char* name)
{
    const QImage image = OImageResources::imageWithResourceName(QString::fromLatin1(name));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The model.

OPopupOutlineModel::OPopupOutlineModel(OPopupOutlineView* outline)
    : QAbstractItemModel(outline), mpOutline(outline)
{
}

// The reset must bracket the clearing. Attached views drop every index between beginResetModel and
// endResetModel, so no index is left holding a pointer into a handle that ClearHandles frees.
void OPopupOutlineModel::Reload()
{
    // No index may outlive the handles it points to.
    beginResetModel();
    mpOutline->ClearHandles();
    endResetModel();
}

// Each index carries a handle pointer as its internal pointer, and an invalid parent reads as
// reference 0, the menu itself. A negative row, any column but 0, or a row for which Child answers
// 0 (which it also does when the request fails) gives an invalid index.
QModelIndex OPopupOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    const auto* parentHandle =
        static_cast<const OPopupOutlineView::SItemHandle*>(parent.internalPointer());
    const std::uintptr_t reference =
        mpOutline->Child(OPopupOutlineView::ReferenceOf(parent), static_cast<std::uint32_t>(row));
    if (reference == 0)
        return {};
    // HandleFor hands back the handle already made for this reference in the current loading, so
    // repeated index calls for one entry share one pointer. The parent handle is stored so that
    // parent() never has to ask the view tree.
    return createIndex(row, column, mpOutline->HandleFor(reference, parentHandle, row));
}

QModelIndex OPopupOutlineModel::parent(const QModelIndex& child) const
{
    // The parent comes from the stored handle alone. A top-level entry has no parent handle and
    // gets the invalid root index.
    const auto* handle = static_cast<const OPopupOutlineView::SItemHandle*>(child.internalPointer());
    if (handle == nullptr || handle->parent == nullptr)
        return {};
    return createIndex(handle->parent->row, 0, handle->parent);
}

int OPopupOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    // The root and sub-menus ask the view tree for their count. Every other kind reports 0 rows,
    // so plain entries never show an expander.
    const std::uintptr_t reference = OPopupOutlineView::ReferenceOf(parent);
    // Only sub-menus open.
    if (reference != 0 && mpOutline->Kind(reference) != OPopupOutlineView::kSubMenuKind)
        return 0;
    return static_cast<int>(mpOutline->ChildCount(reference));
}

int OPopupOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool OPopupOutlineModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant OPopupOutlineModel::data(const QModelIndex& index, int role) const
{
    const std::uintptr_t reference = OPopupOutlineView::ReferenceOf(index);
    if (reference == 0)
        return {};
    switch (role)
    {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Display and accessible text both read the entry's name, and the root index shows
        // nothing.
        return mpOutline->Name(reference);
    case Qt::DecorationRole:
    {
        const QIcon symbol = mpOutline->Symbol(mpOutline->Kind(reference));
        // A null icon becomes an empty variant, so that kind shows no decoration at all.
        return symbol.isNull() ? QVariant() : QVariant(symbol);
    }
    default:
        return {};
    }
}

Qt::ItemFlags OPopupOutlineModel::flags(const QModelIndex& index) const
{
    const std::uintptr_t reference = OPopupOutlineView::ReferenceOf(index);
    // The root, reached through an invalid index, only takes drops between top-level rows. Entries
    // can be selected and dragged, and only sub-menus take drops onto themselves.
    if (reference == 0)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (mpOutline->Kind(reference) == OPopupOutlineView::kSubMenuKind)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList OPopupOutlineModel::mimeTypes() const
{
    return {QString::fromLatin1(OPopupOutlineView::kPboardType)};
}

QMimeData* OPopupOutlineModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    // Only the first index is carried, as the raw bytes of its reference integer. With single
    // selection and one column, a drag holds one entry.
    const std::uintptr_t reference = OPopupOutlineView::ReferenceOf(indexes.first());
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(OPopupOutlineView::kPboardType),
                  QByteArray(reinterpret_cast<const char*>(&reference), sizeof reference));
    return data;
}

Qt::DropActions OPopupOutlineModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions OPopupOutlineModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

namespace
{
/// The dragged entry's reference, or 0 when the data carries none.
std::uintptr_t DraggedReference(const QMimeData* data)
{
    if (data == nullptr)
        return 0;
    const QByteArray bytes = data->data(QString::fromLatin1(OPopupOutlineView::kPboardType));
    std::uintptr_t reference = 0;
    // Data of another type, or a byte count other than the size of std::uintptr_t (for example 4
    // bytes where it takes 8), reads as 0, which canDropMimeData refuses.
    if (bytes.size() != static_cast<qsizetype>(sizeof reference))
        return 0;
    std::memcpy(&reference, bytes.constData(), sizeof reference);
    return reference;
}
} // namespace

bool OPopupOutlineModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                         const QModelIndex& parent) const
{
    if (DraggedReference(data) == 0)
        return false;
    // Between rows anywhere; onto a row only when it is a sub-menu.
    if (row >= 0)
        return true;
    // Qt passes row -1 with the item as parent for a drop onto an item. A drop on empty space also
    // has row -1 but an invalid parent, so its target is 0 and it is refused.
    const std::uintptr_t target = OPopupOutlineView::ReferenceOf(parent);
    return target != 0 && mpOutline->Kind(target) == OPopupOutlineView::kSubMenuKind;
}

bool OPopupOutlineModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                      int column, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const std::uintptr_t moved = DraggedReference(data);
    const std::uintptr_t menu = OPopupOutlineView::ReferenceOf(parent);
    // A drop onto a sub-menu moves the entry inside it.
    if (row < 0)
        return mpOutline->MoveEntry(moved, menu, kMoveInside);
    const std::uint32_t count = mpOutline->ChildCount(menu);
    // An empty menu can only receive the entry inside itself. The root has no reference to move
    // into, so a drop there fails.
    if (count == 0)
        return menu != 0 && mpOutline->MoveEntry(moved, menu, kMoveInside);
    // Row 0 is expressed as "before the first child", because there is no earlier entry to place
    // it after.
    if (row == 0)
        return mpOutline->MoveEntry(moved, mpOutline->Child(menu, 0), kMoveBefore);
    // Worked example: with 5 children, row 3 gives min(3,5)-1 = 2, so the entry goes after child 2
    // and lands at row 3. A drop at the end arrives as row 5 or more and gives 4, after the last
    // child.
    const std::uint32_t before = std::min(static_cast<std::uint32_t>(row), count) - 1;
    return mpOutline->MoveEntry(moved, mpOutline->Child(menu, before), kMoveAfter);
}

// ---------------------------------------------------------------------------------------------
// The outline.

OPopupOutlineView::OPopupOutlineView(QWidget* parent)
    : QTreeView(parent), mpModel(new OPopupOutlineModel(this)),
      mpEventTranslator(CEventTranslator::Instance()),
      mRunAppImage(SymbolNamed("popuprunapp")), mKeystrokeImage(SymbolNamed("popupkeystroke")),
      mAbsoluteImage(SymbolNamed("popupabsolute")), mRelativeImage(SymbolNamed("popuprelative")),
      mZipLeftImage(SymbolNamed("popupquickpointleft")),
      mZipRightImage(SymbolNamed("popupquickpointright")),
      mSubMenuImage(SymbolNamed("popupsubmenu"))
{
    // Entries of a kind without a symbol of its own keep their names in line with the others.
    QPixmap blank(64, 64);
    // A newly sized QPixmap has undefined pixels, so it is filled transparent before it serves as
    // the blank symbol.
    blank.fill(Qt::transparent);
    mBlankImage = QIcon(blank);
    // The outline sends its own requests; the dispatcher connects nothing of it.
    setProperty("action", QByteArrayLiteral("nullAction"));
    setObjectName(QStringLiteral("PopupFunctionAndName"));
    setModel(mpModel);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setUniformRowHeights(true);
    // Expansion on double-click is off, so a double-click only asks the view tree to edit the
    // selected entry.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { editSelectedItem(); });
}

OPopupOutlineView::~OPopupOutlineView()
{
    // The model asks through this object: it goes first.
    mTearingDown = true;
    // mTearingDown is set before the model is detached, because detaching can send selection
    // changes. Those would otherwise look up the remove button and entry names through a
    // half-destroyed window.
    setModel(nullptr);
    delete mpModel;
    // A press whose release never arrives leaves its pause open. Resuming here keeps pause and
    // resume posts balanced.
    if (mSelectionIsChanging)
        ResumeTimers();
}

std::uint16_t OPopupOutlineView::eventToTranslator(std::uint32_t event, void* data) const
{
    // Without a translator every request fails with kErrGeneric, so counts read 0 and the tree
    // shows nothing.
    if (mpEventTranslator == nullptr)
        return kErrGeneric;
    return mpEventTranslator->EventHandler(event, static_cast<std::uint32_t>(GetTagForObject(this)),
                                           data);
}

std::uintptr_t OPopupOutlineView::ReferenceOf(const QModelIndex& index)
{
    const auto* handle = static_cast<const SItemHandle*>(index.internalPointer());
    // A valid index with a null internal pointer also reads as 0.
    return index.isValid() && handle != nullptr ? handle->reference : 0;
}

const OPopupOutlineView::SItemHandle*
OPopupOutlineView::HandleFor(std::uintptr_t reference, const SItemHandle* parent, int row)
{
    // The search runs linearly over every handle of the current loading. The first handle made for
    // a reference keeps the parent and row it was created with.
    for (const auto& handle : mKeyHolder)
        if (handle->reference == reference)
            return handle.get();
    mKeyHolder.push_back(std::make_unique<SItemHandle>(SItemHandle{reference, parent, row}));
    return mKeyHolder.back().get();
}

std::uint32_t OPopupOutlineView::ChildCount(std::uintptr_t entry) const
{
    SListRequest request = SListRequest::ChildCount(SListRequest::Pointer(entry));
    if (eventToTranslator(kEventGetChildCount, &request) != kNoErr)
        return 0;
    // The count comes back in word2, and a failed request counts as no children.
    return static_cast<std::uint32_t>(request.word2);
}

std::uintptr_t OPopupOutlineView::Child(std::uintptr_t entry, std::uint32_t index) const
{
    SListRequest request = SListRequest::Child(SListRequest::Pointer(entry), index);
    if (eventToTranslator(kEventGetChild, &request) != kNoErr)
        return 0;
    // The child's reference comes back in word3. A failure gives 0, which index treats as no
    // child.
    return request.word3;
}

std::uint32_t OPopupOutlineView::Kind(std::uintptr_t entry) const
{
    // The kind is preset, so an answer that writes nothing still reads as no kind; a failed
    // request gives kNoKind as well.
    std::uint32_t kind = kNoKind;
    SListRequest request =
        SListRequest::ChildData(SListRequest::Pointer(entry), kSubdataKind, &kind);
    if (eventToTranslator(kEventGetValue, &request) != kNoErr)
        return kNoKind;
    return kind;
}

QString OPopupOutlineView::Name(std::uintptr_t entry) const
{
    SMetaChar meta[kMetaStringLength] = {};
    SListRequest request = SListRequest::ChildData(SListRequest::Pointer(entry), kSubdataTitle, meta);
    if (eventToTranslator(kEventGetValue, &request) != kNoErr)
        return {};
    char text[kListTextSize] = {};
    MetaStringIntoCharString(meta, text);
    // The last byte is forced to zero so that an over-long title stays terminated.
    text[sizeof text - 1] = '\0';
    if (text[0] != '\0')
        return OPopUpButtonList::TitleText(text);
    // An entry without a title shows what it is: the name of its kind, or its number.
    const std::uint32_t kind = Kind(entry);
    const QString key = QStringLiteral("Popup entry kind %1").arg(kind);
    const QString name = OUiLoader::LocalizedText(key);
    return name != key ? name : UUnlistedValue::Title(kind);
}

QIcon OPopupOutlineView::Symbol(std::uint32_t kind) const
{
    switch (kind)
    {
    case 0:
        return mKeystrokeImage;
    case 2:
        return mAbsoluteImage;
    case 3:
        return mRelativeImage;
    case 5:
        return mRunAppImage;
    case 8:
        return mZipLeftImage;
    case 9:
        return mZipRightImage;
    case kSubMenuKind:
        return mSubMenuImage;
    default:
        // Kinds without an icon of their own, kNoKind among them, get the transparent blank so
        // that their names line up with the others.
        return mBlankImage;
    }
}

bool OPopupOutlineView::MoveEntry(std::uintptr_t entry, std::uintptr_t target,
                                  std::uint32_t position)
{
    // A zero entry or target is refused without asking the view tree.
    if (entry == 0 || target == 0)
        return false;
    SListRequest request{entry, target, position};
    eventToTranslator(kEventMoveChild, &request);
    const bool done = eventToTranslator(kEventUpdate, nullptr) == kNoErr;
    // The reload runs whatever the answers were, so the tree shows what the view tree now holds.
    // It also clears every handle, so indexes taken before the call are dead after it.
    reloadData();
    return done;
}

QAbstractButton* OPopupOutlineView::removeButton()
{
    // The button is looked up on first use, by name, across the whole window. QPointer turns null
    // when the button is destroyed, so a later call looks it up again and installs the filter on
    // the new one.
    if (mRemoveButton.isNull())
    {
        const QString name = property("removeButton").toString();
        if (!name.isEmpty())
            mRemoveButton = window()->findChild<QAbstractButton*>(name);
        if (!mRemoveButton.isNull())
            mRemoveButton->installEventFilter(this);
    }
    return mRemoveButton.data();
}

void OPopupOutlineView::UpdateRemoveButton()
{
    if (mTearingDown)
        return;
    if (QAbstractButton* button = removeButton())
        button->setEnabled(selectionModel() != nullptr && selectionModel()->hasSelection());
}

QModelIndex OPopupOutlineView::Find(std::uintptr_t reference, const QString& name, bool byName,
                                    const QModelIndex& parent) const
{
    // Each child visited is built through the model, so it gets a handle like any shown row.
    const int rows = mpModel->rowCount(parent);
    for (int row = 0; row < rows; ++row)
    {
        const QModelIndex child = mpModel->index(row, 0, parent);
        if (!child.isValid())
            continue;
        // With byName false, both reference and name must match. With byName true, the first entry
        // carrying that name in depth-first order matches.
        const bool same = byName ? Name(ReferenceOf(child)) == name
                                 : ReferenceOf(child) == reference &&
                                       Name(ReferenceOf(child)) == name;
        if (same)
            return child;
        if (const QModelIndex below = Find(reference, name, byName, child); below.isValid())
            return below;
    }
    return {};
}

void OPopupOutlineView::reloadData()
{
    // The entry selected now, to select again where it still is: the same row if it still
    // shows that entry, else the row that now does.
    const QModelIndex current = selectionModel()->hasSelection()
                                    ? selectionModel()->selectedRows().value(0)
                                    : QModelIndex();
    const std::uintptr_t reference = ReferenceOf(current);
    const QString name = mSelectedName;

    mpModel->Reload();
    // Every sub-menu is opened after the reset.
    expandAll();
    // If the entry is found nowhere, the selection stays empty and so does the recorded name.
    mSelectedName.clear();
    if (reference != 0)
    {
        QModelIndex again = Find(reference, name, false);
        // When no entry has both the old reference and the old name, the first entry with the
        // remembered name is selected instead.
        if (!again.isValid())
            again = Find(0, name, true);
        if (again.isValid())
        {
            // Signals are blocked, so selectionChanged does not run; that is why the name is
            // restored by hand on the next lines.
            const QSignalBlocker blocker(selectionModel());
            selectionModel()->setCurrentIndex(again, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
            mSelectedName = name;
        }
        // The viewport is repainted by hand because the blocked selection model sent no change for
        // the view to react to.
        viewport()->update();
    }
    UpdateRemoveButton();
}

void OPopupOutlineView::removeSelectedItem()
{
    if (selectionModel()->hasSelection())
    {
        const std::uintptr_t entry = ReferenceOf(selectionModel()->selectedRows().value(0));
        // The view tree receives the bare reference as its data, not a request.
        if (entry != 0)
            eventToTranslator(kEventDestroyChild, SListRequest::Pointer(entry));
        // The selection is cleared before the reload, so reloadData does not try to select the
        // removed entry again. Without a selection, only the reload runs.
        selectionModel()->clearSelection();
    }
    reloadData();
}

void OPopupOutlineView::editSelectedItem()
{
    if (!selectionModel()->hasSelection())
        return;
    const std::uintptr_t entry = ReferenceOf(selectionModel()->selectedRows().value(0));
    if (entry == 0)
        return;
    // The entry goes in the third word of the request; the other two stay 0.
    SListRequest request{0, 0, entry};
    eventToTranslator(kEventSetValue, &request);
}

void OPopupOutlineView::HandleEventFromTranslator(std::int32_t update,
                                                  OTabletPrefPaneBase* /*sender*/)
{
    switch (update)
    {
    case kUpdateValue:
        reloadData();
        break;
    case kUpdateRemoveSelected:
        removeSelectedItem();
        break;
    default:
        // Every update other than these two is handed to the visibility handling.
        OControlAdapters::HandleVisibility(this, update, true);
        break;
    }
}

void OPopupOutlineView::PauseTimers()
{
    // The callers keep pauses and resumes paired; an unmatched pause would leave the timers
    // stopped.
    CNotificationCenter::Instance().Post(kDriverPauseTimersNotification);
}

void OPopupOutlineView::ResumeTimers()
{
    CNotificationCenter::Instance().Post(kDriverResumeTimersNotification);
}

void OPopupOutlineView::mousePressEvent(QMouseEvent* event)
{
    // The refresh waits while the user changes the selection.
    if (!mSelectionIsChanging)
    {
        // The flag allows one pause per press, however many presses arrive before a release.
        mSelectionIsChanging = true;
        PauseTimers();
    }
    QTreeView::mousePressEvent(event);
}

void OPopupOutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles the release first, so the selection is settled before the timers
    // resume.
    QTreeView::mouseReleaseEvent(event);
    if (mSelectionIsChanging)
    {
        mSelectionIsChanging = false;
        ResumeTimers();
    }
}

bool OPopupOutlineView::eventFilter(QObject* watched, QEvent* event)
{
    // If anything enables the button while nothing is selected, it is disabled again. The
    // EnabledChange caused by that disable finds the button disabled, so the filter stops there.
    if (watched == mRemoveButton.data() && event->type() == QEvent::EnabledChange &&
        mRemoveButton->isEnabled() && !selectionModel()->hasSelection())
        mRemoveButton->setEnabled(false);
    return QTreeView::eventFilter(watched, event);
}

void OPopupOutlineView::selectionChanged(const QItemSelection& selected,
                                         const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    if (mTearingDown)
        return;
    const QModelIndexList rows =
        selectionModel() != nullptr ? selectionModel()->selectedRows() : QModelIndexList();
    // The name is recorded so that reloadData can find the entry again if the rows move under it.
    mSelectedName = rows.isEmpty() ? QString() : Name(ReferenceOf(rows.first()));
    UpdateRemoveButton();
}

void OPopupOutlineView::startDrag(Qt::DropActions supportedActions)
{
    // A drag ends the press without a release: the selection's pause ends here, the drag's own
    // lasts until the drop.
    if (mSelectionIsChanging)
    {
        mSelectionIsChanging = false;
        ResumeTimers();
    }
    // QTreeView's drag blocks until the drop, so the timers stay paused for the whole drag and
    // resume once it returns.
    PauseTimers();
    QTreeView::startDrag(supportedActions);
    ResumeTimers();
}
