// The window side of the pen and mouse pages with real Qt widgets: the function menu pop-up
// and its menu requests, and the interface files of the pages and their dialogs as the bundle
// holds them (every text a key of the string table, every tag where the views look for it, the
// OK button that a view enables and disables).
#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OEventDispatcher.h"
#include "PrefPane/Source/Common/Xonly/OFunctionMenuButton.h"
#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "pages/SMenuRequest.h"
#include "platform/bundle/CStringsTable.h"
#include "tests/PrefPane/WindowTestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace
{
constexpr EViewID kMenuTag = 1202;

/// Routes updates to the controls as the pane does.
class ToolPagesWindow : public ::testing::Test
{
protected:
    ToolPagesWindow()
    {
        CNotificationCenter::Instance().AddObserver(
            kDriverEventNotification,
            [](const SNotification& notification)
            {
                QObject* control = MasterDictionary::masterDictionary().objectForTag(
                    notification.Value(kControlTagKey).value_or(0));
                OControlAdapters::HandleEventFromTranslator(
                    control, notification.Value(kEUpdateEventKey).value_or(-1), nullptr);
            });
    }

    void Update(EViewID tag, EUpdateEvent update)
    {
        env.Translator()->EventBackToFramework(tag, update);
    }

    StWindowTestEnvironment env;
};

/// A function menu view of the fixture: its entries, its function and the codes chosen.
struct SFixtureMenu
{
    std::vector<std::int32_t> entries;
    std::int32_t function = 0;
    std::vector<std::int32_t> chosen;
    std::vector<std::uint32_t> requestKinds;

    OSErr16 Answer(SEvent* event)
    {
        if (event->viewID != kMenuTag)
            return kErrNotSupported;
        auto* request = static_cast<SMenuRequest*>(event->eventData);
        if (request == nullptr)
            return kErrMissingPointer;
        requestKinds.push_back(request->kind);
        switch (event->eventID)
        {
        case kEventGetChildCount:
            request->kind = static_cast<std::uint32_t>(entries.size());
            return kErrHandled;
        case kEventGetChild:
            std::memcpy(request->pointer, &entries.at(request->kind), sizeof(std::int32_t));
            return kErrHandled;
        case kEventGetValue:
            if (request->kind == kMenuRequestSeparator)
                request->word = request->word == 0 ? 1 : 0;
            else if (request->kind == kMenuRequestCode)
                std::memcpy(request->pointer, &function, sizeof function);
            else if (request->kind == kMenuRequestTitle)
                std::snprintf(static_cast<char*>(request->pointer), 256, "Function %u",
                              request->word);
            else
                return kErrMalformed;
            return kErrHandled;
        case kEventSetValue:
            if (request->kind != kMenuRequestCode)
                return kErrMalformed;
            chosen.push_back(*static_cast<std::int32_t*>(request->pointer));
            function = chosen.back();
            return kErrHandled;
        default:
            return kNoErr;
        }
    }
};

TEST_F(ToolPagesWindow, FunctionMenuShowsTheViewsCodesAndSendsTheUsersChoice)
{
    SFixtureMenu view{{1, 3, 0, 1000}, 3, {}, {}};
    env.top.hook = [&](SEvent* event) { return view.Answer(event); };
    QWidget row;
    auto* menu = new OFunctionMenuButton(&row);
    SetTagForObject(menu, kMenuTag);
    menu->setProperty("hidingTargetWidget", QVariant::fromValue<QWidget*>(&row));
    MasterDictionary::masterDictionary().addObject(menu, kMenuTag);
    OEventDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.ConnectControl(menu));
    row.show();

    Update(kMenuTag, kUpdateValue);
    ASSERT_EQ(menu->count(), 4);
    EXPECT_EQ(menu->itemData(2).toInt(), 0) << "code 0 (no function) is an entry of its own";
    EXPECT_EQ(menu->itemText(2), "Function 0");
    EXPECT_EQ(menu->currentData().toInt(), 3) << "the view's function is selected";
    EXPECT_TRUE(view.chosen.empty()) << "showing a value chooses nothing";

    // Arrowing through the closed menu chooses nothing: it opens the list, where the highlight
    // moves without choosing; Return there chooses the entry highlighted.
    menu->setFocus();
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_TRUE(menu->view()->isVisible()) << "the list opened";
    EXPECT_TRUE(view.chosen.empty()) << "nothing chosen while the highlight moves";
    QTest::keyClick(menu->view(), Qt::Key_Down);
    EXPECT_TRUE(view.chosen.empty());
    QTest::keyClick(menu->view(), Qt::Key_Escape);
    EXPECT_TRUE(view.chosen.empty()) << "Escape closes the list and chooses nothing";
    EXPECT_EQ(menu->currentData().toInt(), 3);
    QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_TRUE(menu->view()->isVisible());
    QTest::keyClick(menu->view(), Qt::Key_Down);
    QTest::keyClick(menu->view(), Qt::Key_Return);
    ASSERT_EQ(view.chosen, std::vector<std::int32_t>{0});
    EXPECT_EQ(view.requestKinds.back(), kMenuRequestCode);
    view.chosen.clear();
    // The wheel over the closed menu chooses nothing either.
    QWheelEvent wheel(QPointF(5, 5), menu->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(menu, &wheel);
    EXPECT_TRUE(view.chosen.empty());

    // A function that the menu does not offer shows as an entry of its own, and choosing that
    // entry changes nothing.
    view.function = 41;
    Update(kMenuTag, kUpdateValue);
    ASSERT_EQ(menu->count(), 5);
    EXPECT_EQ(menu->currentIndex(), 4);
    EXPECT_EQ(menu->currentText(), "Other (41)");
    emit menu->activated(4);
    EXPECT_TRUE(view.chosen.empty());
    // An all-ones code reads as the driver's unsigned number; a listed code takes the entry away.
    view.function = -1;
    Update(kMenuTag, kUpdateValue);
    EXPECT_EQ(menu->currentText(), "Other (4294967295)");
    view.function = 1;
    Update(kMenuTag, kUpdateValue);
    EXPECT_EQ(menu->count(), 4);
    EXPECT_EQ(menu->currentData().toInt(), 1);
    Update(kMenuTag, kUpdateShow);
    EXPECT_TRUE(view.chosen.empty()) << "showing chooses nothing";

    // Hiding takes the row (the label with it); disabling only the pop-up.
    Update(kMenuTag, kUpdateHide);
    EXPECT_FALSE(row.isVisible());
    Update(kMenuTag, kUpdateShow);
    EXPECT_TRUE(row.isVisible());
    Update(kMenuTag, kUpdateDisable);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_TRUE(row.isVisible());
}

TEST_F(ToolPagesWindow, AMenuWhoseBuildFailsKeepsItsEntries)
{
    SFixtureMenu view{{1, 2}, 2, {}, {}};
    bool fail = false;
    env.top.hook = [&](SEvent* event) -> OSErr16
    {
        if (fail && event->viewID == kMenuTag && event->eventID == kEventGetChildCount)
            return kErrNoSuchObject;
        return view.Answer(event);
    };
    auto* menu = new OFunctionMenuButton;
    std::unique_ptr<QWidget> owner(menu);
    SetTagForObject(menu, kMenuTag);
    MasterDictionary::masterDictionary().addObject(menu, kMenuTag);
    Update(kMenuTag, kUpdateValue);
    ASSERT_EQ(menu->count(), 2);
    fail = true;
    Update(kMenuTag, kUpdateValue);
    EXPECT_EQ(menu->count(), 2);
    EXPECT_EQ(menu->currentData().toInt(), 2);
}

/// The bundle's interface files with the keys they use and the tags they must carry.
struct SInterfaceFile
{
    const char* file;
    std::vector<std::int32_t> tags;
};

class BundleInterfaceFiles : public ToolPagesWindow
{
protected:
    static std::string Resources() { return std::string(PENVIA_BINARY_DIR) + "/Penvia.prefPane/Contents/Resources"; }

    /// Loads file with a localizer that notes every key the English table lacks.
    QWidget* Load(const char* file, std::set<QString>& missing)
    {
        const std::optional<CStringsTable> table =
            CStringsTable::Read(Resources() + "/English.lproj/Localizable.strings");
        EXPECT_TRUE(table.has_value());
        OUiLoader loader(
            [&](const QString& key)
            {
                const std::string* text = table ? table->Find(key.toStdString()) : nullptr;
                if (text == nullptr)
                    missing.insert(key);
                return text != nullptr ? QString::fromStdString(*text) : key;
            });
        QString error;
        QWidget* root = loader.LoadFile(QString::fromStdString(Resources() + "/" + file), nullptr,
                                        error);
        EXPECT_NE(root, nullptr) << error.toStdString();
        return root;
    }
};

TEST_F(BundleInterfaceFiles, PagesAndDialogsCarryTheirTagsAndLocalizedTexts)
{
    const SInterfaceFile files[] = {
        {"MainView.ui",
         {1151, 1153, 1201, 1202, 1203, 1204, 1207, 1208, 1210, 1211, 1223, 1224, 1228, 1301,
          1302, 1303, 1304, 1305, 1306, 1310, 1319}},
        // The tablet pages: the tablet tab and the five-button tablet tab.
        {"MainView.ui",
         {1155, 1406, 1408, 1261, 1262, 1270, 1281, 1282, 1290, 1407, 1402, 1401, 1411, 1412,
          1413, 1162, 1441, 1442, 1444, 1423, 1422, 1421, 1432, 1431, 1430, 1426, 1425, 1424,
          1435, 1434, 1433, 1429, 1428, 1427, 1436, 1437, 1438, 1439, 1443}},
        {"Modifiers.ui", {2100, 2102, 2103, 2104, 2105, 2106, 2107}},
        {"PanScrollSpeed.ui", {4300, 4301, 4302}},
        {"KeystrokeName.ui", {2050}}, // its controller reads and writes 2051 and 2052
    };
    for (const SInterfaceFile& row : files)
    {
        SCOPED_TRACE(row.file);
        MasterDictionary::DisposeInstance();
        std::set<QString> missing;
        std::unique_ptr<QWidget> root(Load(row.file, missing));
        ASSERT_NE(root, nullptr);
        // The tab bar's own scroll buttons come with Qt's texts.
        missing.erase(QStringLiteral("Scroll Left"));
        missing.erase(QStringLiteral("Scroll Right"));
        for (const QString& key : missing)
            ADD_FAILURE() << "no text for the key \"" << key.toStdString() << "\"";
        for (const std::int32_t tag : row.tags)
        {
            QObject* control = MasterDictionary::masterDictionary().objectForTag(tag);
            if (control == nullptr && GetTagForObject(root.get()) == tag)
                control = root.get(); // a dialog registers through its controller
            EXPECT_NE(control, nullptr) << "nothing carries the tag " << tag;
        }
        // The mapping views have a box of their own on each tool page.
        if (std::string(row.file) == "MainView.ui")
            for (const char* box : {"mPenMappingBox", "mMouseMappingBox"})
            {
                auto* group = root->findChild<QGroupBox*>(box);
                ASSERT_NE(group, nullptr) << box;
                EXPECT_NE(group->layout(), nullptr) << box;
            }
    }
}

TEST_F(BundleInterfaceFiles, TheModifierDialogsOkCarriesTheViewsTagAndFollowsIt)
{
    std::set<QString> missing;
    std::unique_ptr<QWidget> root(Load("Modifiers.ui", missing));
    auto* dialog = qobject_cast<QDialog*>(root.get());
    ASSERT_NE(dialog, nullptr);
    root.release();
    OKolvoWindowController controller(std::unique_ptr<QDialog>(dialog), 2100);
    controller.awakeFromNib();
    QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(MasterDictionary::masterDictionary().objectForTag(2108), ok);
    EXPECT_EQ(MasterDictionary::masterDictionary().objectForTag(2100), &controller);
    Update(2108, kUpdateDisable);
    EXPECT_FALSE(ok->isEnabled());
    Update(2108, kUpdateShow);
    EXPECT_TRUE(ok->isEnabled());

    // A dialog without the property keeps its OK untagged.
    std::unique_ptr<QWidget> other(Load("PanScrollSpeed.ui", missing));
    auto* plain = qobject_cast<QDialog*>(other.release());
    ASSERT_NE(plain, nullptr);
    OKolvoWindowController plainController(std::unique_ptr<QDialog>(plain), 4300);
    plainController.awakeFromNib();
    EXPECT_EQ(GetTagForObject(plain->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)),
              0);
}
} // namespace
