// The pop-up menu outline in the whole pane: real drag-and-drop and mouse events on the tree
// move entries in the driver, also into and out of sub-menus; a menu changed with tabletctl
// shows at the next refresh with the selection still on its entry.
#include "tests/e2e/PaneTestSupport.h"

#include <QAbstractItemModel>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <filesystem>

namespace
{
// The view tags of the pop-up menu page: its tab, the outline tree, the remove button and the add
// control.
constexpr int kPopupTab = 1168;
constexpr int kOutline = 1505;
constexpr int kRemoveButton = 1503;
constexpr int kAddPopUp = 1517;
// The driver path of the menu under test; DriverMenu appends "/146" to read its entry count and
// "/entry:i" to reach entry i.
const std::string kMenuPath = "tablet:0/popup:0@kind";
// The menu the driver starts with, in the form DriverMenu and TreeMenu give: five top-level
// entries, the last a sub-menu of two, which is why a count of "5" is expected when nothing was
// added.
const std::string kDefaultMenu = "Copy,Paste,Undo,Terminal,More[Save,Select all]";

/// Where on a row an entry is dropped.
enum class EDrop
{
    kAbove,
    kOn,
    kBelow,
};

// Every helper reads mpTree, so Open must run first in each test; the tree is owned by the pane
// and goes away with host.
class PopupOutlineEndToEnd : public PaneTest
{
protected:
    void Open()
    {
        ASSERT_TRUE(StartDriver());
        StartPane();
        ASSERT_TRUE(Pane().SelectTab(kPopupTab));
        // One refresh is waited for so the outline holds the driver's menu before it is looked up
        // and checked.
        Refreshes(1);
        mpTree = qobject_cast<QTreeView*>(Pane().ControlForTag(kOutline));
        ASSERT_NE(mpTree, nullptr);
        ASSERT_TRUE(mpTree->isVisible());
    }
    QAbstractItemModel* Model() const { return mpTree->model(); }

    /// The driver's menu in the form "title,title,sub-menu[title,...]".
    std::string DriverMenu(const std::string& path = kMenuPath)
    {
        // Each entry costs two or three tabletctl runs: its title from "/189" and its "/41" value,
        // and an entry whose "/41" reads "7" is read again as a menu of its own, so "More" at
        // entry 4 yields "More[Save,Select all]".
        const int count = std::stoi(Ctl({"get", path + "/146"}));
        std::string menu;
        for (int i = 0; i < count; ++i)
        {
            const std::string entry = path + "/entry:" + std::to_string(i);
            menu += (i == 0 ? "" : ",") + Ctl({"get", entry + "/189"});
            if (Ctl({"get", entry + "/41"}) == "7")
                menu += "[" + DriverMenu(entry) + "]";
        }
        return menu;
    }
    /// The tree as it shows the menu, in the same form.
    std::string TreeMenu(const QModelIndex& parent = {}) const
    {
        std::string menu;
        // Rows with children get brackets, so an empty sub-menu shows here as a bare title while
        // DriverMenu gives it "[]"; the two forms match only while no sub-menu is empty.
        for (int row = 0; row < Model()->rowCount(parent); ++row)
        {
            const QModelIndex index = Model()->index(row, 0, parent);
            menu += (row == 0 ? "" : ",") + index.data().toString().toStdString();
            if (Model()->rowCount(index) > 0)
                menu += "[" + TreeMenu(index) + "]";
        }
        return menu;
    }
    /// The row showing title.
    QModelIndex Row(const QString& title, const QModelIndex& parent = {}) const
    {
        // Depth-first: a row is checked before its children, so with a repeated title the first
        // one in display order wins; an invalid index means no row has that title.
        for (int row = 0; row < Model()->rowCount(parent); ++row)
        {
            const QModelIndex index = Model()->index(row, 0, parent);
            if (index.data().toString() == title)
                return index;
            if (const QModelIndex below = Row(title, index); below.isValid())
                return below;
        }
        return {};
    }
    // One pixel inside the row's top or bottom edge the view takes the drop as above or below that
    // row; the centre makes it a drop onto the row.
    static QPoint PointOn(const QRect& rect, EDrop where)
    {
        switch (where)
        {
        case EDrop::kAbove:
            return {rect.center().x(), rect.top() + 1};
        case EDrop::kBelow:
            return {rect.center().x(), rect.bottom() - 1};
        default:
            return rect.center();
        }
    }
    /// Drags the row titled dragged and drops it on the viewport above, on or below target, as
    /// the window system delivers a drag: enter, move, drop. Whether the drop was accepted.
    bool DragAndDrop(const QString& dragged, const QString& target, EDrop where)
    {
        const QModelIndex from = Row(dragged);
        const QModelIndex to = Row(target);
        EXPECT_TRUE(from.isValid() && to.isValid()) << dragged.toStdString();
        // The caller owns the data mimeData returns; the same data rides on all three events and
        // is freed when the helper returns.
        std::unique_ptr<QMimeData> data(Model()->mimeData({from}));
        const QPointF point = PointOn(mpTree->visualRect(to), where);
        QWidget* viewport = mpTree->viewport();
        // Enter, then move, then drop at the same point, as a real drag arrives, so the view has
        // worked out its drop position before the drop comes.
        QDragEnterEvent enter(point.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // Starting unaccepted, the drop's accepted state afterwards reports only what the view did
        // with it.
        drop.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    /// Clicks the row titled title, as the user would.
    void Click(const QString& title)
    {
        const QModelIndex index = Row(title);
        ASSERT_TRUE(index.isValid()) << title.toStdString();
        const QPointF point = mpTree->visualRect(index).center();
        QWidget* viewport = mpTree->viewport();
        // A press selects the row and a release ends the gesture; the global position is derived
        // from the viewport point so both positions agree.
        QMouseEvent press(QEvent::MouseButtonPress, point, viewport->mapToGlobal(point),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, viewport->mapToGlobal(point),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
    }
    /// Double-clicks the row titled title, as the user would.
    void DoubleClick(const QString& title)
    {
        // A double click arrives as press, release, double-click press, release; Click sends the
        // first pair, and the row is looked up again by title for the second.
        Click(title);
        const QPointF point = mpTree->visualRect(Row(title)).center();
        QWidget* viewport = mpTree->viewport();
        QMouseEvent press(QEvent::MouseButtonDblClick, point, viewport->mapToGlobal(point),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, viewport->mapToGlobal(point),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
    }
    QString Selected() const
    {
        // Only the first selected row is reported; an empty string means nothing is selected,
        // which the tests compare against "".
        const QModelIndexList rows = mpTree->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : rows.first().data().toString();
    }
    QAbstractButton* RemoveButton() const
    {
        // Null when the tag's control is no button, which the first test asserts against before
        // using it.
        return qobject_cast<QAbstractButton*>(Pane().ControlForTag(kRemoveButton));
    }

    QTreeView* mpTree = nullptr;
};

TEST_F(PopupOutlineEndToEnd, ShowsTheMenuWithItsSubMenuOpen)
{
    Open();
    EXPECT_EQ(TreeMenu(), kDefaultMenu);
    EXPECT_TRUE(mpTree->isExpanded(Row("More")));
    EXPECT_FALSE(Row("Copy").data(Qt::DecorationRole).isNull()) << "a keystroke's symbol";
    ASSERT_NE(RemoveButton(), nullptr);
    EXPECT_FALSE(RemoveButton()->isEnabled()) << "nothing is selected";
    Click("Undo");
    EXPECT_EQ(Selected(), "Undo");
    EXPECT_TRUE(RemoveButton()->isEnabled());
}

// One drop scenario: the name labels failures through SCOPED_TRACE, and expected is the menu in
// the DriverMenu and TreeMenu form.
struct SDropCase
{
    const char* name;
    const char* dragged;
    const char* target;
    EDrop where;
    std::string expected;
};

TEST_F(PopupOutlineEndToEnd, DragAndDropReordersTheDriversMenu)
{
    // For example, Paste dropped just above Select all leaves the top level and lands between Save
    // and Select all inside More.
    const SDropCase cases[] = {
        {"first to last", "Copy", "More", EDrop::kBelow,
         "Paste,Undo,Terminal,More[Save,Select all],Copy"},
        {"last to first", "More", "Copy", EDrop::kAbove,
         "More[Save,Select all],Copy,Paste,Undo,Terminal"},
        {"into a sub-menu, between its entries", "Paste", "Select all", EDrop::kAbove,
         "Copy,Undo,Terminal,More[Save,Paste,Select all]"},
        {"into a sub-menu, dropped on it", "Terminal", "More", EDrop::kOn,
         "Copy,Paste,Undo,More[Save,Select all,Terminal]"},
        {"out of a sub-menu", "Save", "Paste", EDrop::kAbove,
         "Copy,Save,Paste,Undo,Terminal,More[Select all]"},
    };
    for (const SDropCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Each case opens a fresh pane on a freshly started driver, so no case sees another's
        // move.
        Open();
        EXPECT_TRUE(DragAndDrop(row.dragged, row.target, row.where));
        EXPECT_EQ(DriverMenu(), row.expected);
        EXPECT_EQ(TreeMenu(), row.expected);
        // The next case starts from the driver's own menu, not the one saved at its stop.
        host.reset();
        driver.Stop();
        std::filesystem::remove(prefs.Path() + "/preferences.json");
    }
}

TEST_F(PopupOutlineEndToEnd, AnEntryIsNeverDroppedOntoAnEntryThatIsNoSubMenu)
{
    Open();
    std::unique_ptr<QMimeData> data(Model()->mimeData({Row("Copy")}));
    // A row and column of -1 with a parent index asks about a drop onto that entry itself: Paste
    // is no sub-menu and takes nothing, More does.
    EXPECT_FALSE(Model()->canDropMimeData(data.get(), Qt::MoveAction, -1, -1, Row("Paste")));
    EXPECT_FALSE(Model()->dropMimeData(data.get(), Qt::MoveAction, -1, -1, Row("Paste")));
    EXPECT_TRUE(Model()->canDropMimeData(data.get(), Qt::MoveAction, -1, -1, Row("More")));
    // Dropped on the middle of an entry, the tree makes it a drop just above or below it.
    EXPECT_TRUE(DragAndDrop("Terminal", "Copy", EDrop::kOn));
    const std::string menu = DriverMenu();
    EXPECT_TRUE(menu == "Terminal,Copy,Paste,Undo,More[Save,Select all]" ||
                menu == "Copy,Terminal,Paste,Undo,More[Save,Select all]")
        << menu;
}

TEST_F(PopupOutlineEndToEnd, TheRemoveButtonRemovesTheSelectedEntry)
{
    Open();
    Click("Save");
    // click() emits the button's clicked signal, the path a user's press takes.
    RemoveButton()->click();
    EXPECT_EQ(DriverMenu(), "Copy,Paste,Undo,Terminal,More[Select all]");
    EXPECT_EQ(TreeMenu(), "Copy,Paste,Undo,Terminal,More[Select all]");
    // With the entry gone nothing is selected, and the button follows the selection back to
    // disabled.
    EXPECT_EQ(Selected(), "");
    EXPECT_FALSE(RemoveButton()->isEnabled());
}

TEST_F(PopupOutlineEndToEnd, DoubleClickOpensTheEntrysDialogAndCancelChangesNothing)
{
    Open();
    // The dialog tag each entry's double-click opens; the loop cancels each and checks that none
    // stays open and the driver's menu is unchanged.
    const struct
    {
        const char* title;
        quint32 dialog;
    } cases[] = {{"Save", 2000}, {"Terminal", 2200}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.title);
        DoubleClick(row.title);
        QDialog* dialog = OpenDialog(row.dialog);
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
        EXPECT_EQ(OpenDialog(0), nullptr);
        EXPECT_EQ(DriverMenu(), kDefaultMenu);
    }
    DoubleClick("More");
    EXPECT_EQ(OpenDialog(0), nullptr) << "a sub-menu has nothing to edit";
}

TEST_F(PopupOutlineEndToEnd, AddingAKeystrokeEntryThatIsCancelledLeavesNoEntry)
{
    Open();
    QString error;
    // Choosing item 1 of the add control opens the keystroke dialog, tagged 2000 as for Save's
    // double-click.
    ASSERT_TRUE(host->Click({kAddPopUp, 1}, error)) << error.toStdString();
    QDialog* dialog = OpenDialog(2000);
    ASSERT_NE(dialog, nullptr);
    auto* add = qobject_cast<QComboBox*>(Pane().ControlForTag(kAddPopUp));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->currentIndex(), 0) << "the button shows its title again";
    dialog->reject();
    // A refresh runs before the checks, so an entry the cancel had left in the driver would show
    // in the tree too; the count of five rules out an extra top-level entry.
    Refreshes(1);
    EXPECT_EQ(DriverMenu(), kDefaultMenu);
    EXPECT_EQ(Ctl({"get", kMenuPath + "/146"}), "5");
    EXPECT_EQ(TreeMenu(), kDefaultMenu);
}

TEST_F(PopupOutlineEndToEnd, AMenuChangedElsewhereReloadsAtTheNextRefreshKeepingTheSelection)
{
    Open();
    Click("Terminal");
    // A new first entry: every entry moves one row down.
    const std::string index = Ctl({"create", kMenuPath + "/159"});
    const std::string entry = kMenuPath + "/entry:" + index;
    Ctl({"set", entry + "/189", "Redo"});
    Ctl({"set", entry + "/41", "0"});
    Ctl({"set", kMenuPath + "/112:" + index, "0"});
    ASSERT_EQ(DriverMenu(), "Redo," + kDefaultMenu);
    // Terminal moves from row 3 to row 4, yet stays selected: the selection follows the entry, not
    // its row number.
    Refreshes(2);
    EXPECT_EQ(TreeMenu(), "Redo," + kDefaultMenu);
    EXPECT_EQ(Selected().toStdString(), "Terminal");
    EXPECT_TRUE(RemoveButton()->isEnabled());

    // The selected entry goes away: nothing is selected, and nothing can be removed.
    Ctl({"delete", kMenuPath + "/159:4"});
    Refreshes(2);
    EXPECT_EQ(TreeMenu(), "Redo,Copy,Paste,Undo,More[Save,Select all]");
    EXPECT_EQ(Selected().toStdString(), "");
    EXPECT_FALSE(RemoveButton()->isEnabled());
}
} // namespace
