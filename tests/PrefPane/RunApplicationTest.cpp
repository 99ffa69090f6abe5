// The run-application window over a scratch XDG data folder: the installed applications, the
// path field, Browse and its start folder, and what OK writes to the view tree.
#include "PrefPane/Source/Common/Xonly/ORunController.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OWindowControllerFactory.h"
#include "tests/PrefPane/WindowTestSupport.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"
#include "values/MetaString.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// The dialog's .ui file in the bundle's built resources; if it cannot be loaded, SetUp stops at
// the assertion and prints the loader's error text.
constexpr const char* kRunFile = PENVIA_BINARY_DIR "/Penvia.prefPane/Contents/Resources/RunApplication.ui";

// The pane handed to the controller in Open; mainWindow answers with whatever widget the fixture
// stores in window.
class CSheetPane : public OTabletPrefPaneBase
{
public:
    QWidget* window = nullptr;
    QWidget* mainWindow() const override { return window; }
};

// Writes text to file, making any missing parent folders first; binary mode keeps the "\n"
// separators exactly as given.
void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class RunApplication : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be set before Open passes the pane to the controller, or mainWindow would return
        // null.
        pane.window = &mainWindow;
        mainWindow.resize(600, 500);
        mainWindow.show();
        pane.resumeTimers();
        // Three entries under the scratch XDG_DATA_HOME. The first test expects two list rows,
        // Painter then Zebra Notes, because helper.desktop carries NoDisplay=true.
        Write(Applications() / "painter.desktop",
              "[Desktop Entry]\nType=Application\nName=Painter\nExec=sh %F\nIcon=painter\n");
        Write(Applications() / "zebra.desktop",
              "[Desktop Entry]\nType=Application\nName=Zebra Notes\nExec=sh\n");
        Write(Applications() / "helper.desktop",
              "[Desktop Entry]\nType=Application\nName=Helper\nExec=sh\nNoDisplay=true\n");
        // View 2201 holds the path setting. It starts empty here; tests that need a current path
        // overwrite it before calling Open.
        env.top.texts[2201] = "";
        // Catches only set-value events for view 2202. It copies the sent meta string into name
        // and counts it, so NameSent and nameSets show the application name the controller wrote;
        // every other event is answered kErrNotSupported.
        env.top.hook = [this](SEvent* event) -> OSErr16
        {
            if (event->viewID != 2202 || event->eventID != kEventSetValue)
                return kErrNotSupported;
            std::memcpy(name.data(), event->eventData, kMetaStringBytes);
            ++nameSets;
            return kErrHandled;
        };

        const StNoDesignerPlugins noDesignerPlugins;
        OUiLoader loader(&OUiLoader::LocalizedText);
        QString error;
        // LoadFile returns an owning pointer, or null with error filled in.
        std::unique_ptr<QWidget> root(loader.LoadFile(QString::fromUtf8(kRunFile), nullptr, error));
        ASSERT_NE(root, nullptr) << error.toStdString();
        // Ownership leaves root here and passes, as a QDialog, into the factory below.
        auto* dialog = qobject_cast<QDialog*>(root.release());
        ASSERT_NE(dialog, nullptr);
        // View 2200 is the one the apply and revert counts are checked against. The dynamic_cast
        // confirms the factory built an ORunController for it.
        std::unique_ptr<OKolvoWindowController> made =
            OWindowControllerFactory::Make(std::unique_ptr<QDialog>(dialog), 2200);
        run.reset(dynamic_cast<ORunController*>(made.release()));
        ASSERT_NE(run, nullptr);
        // Replaces the file chooser with a recorder. Each call logs the start folder and file and
        // returns chooserAnswer. The empty default is the answer the tests use for a cancelled
        // chooser.
        run->setChooser(
            [this](const QString& folder, const QString& file)
            {
                chooserCalls.push_back({folder, file});
                return chooserAnswer;
            });
    }
    void TearDown() override
    {
        // Only a window still open is cancelled, so a test that already closed it is not sent a
        // second cancel.
        if (run && run->window()->isVisible())
            run->cancelAction();
    }

    fs::path Applications() const { return fs::path(data.Path()) / "applications"; }
    // The first QDialogButtonBox found in the window supplies the OK button.
    QPushButton* Ok() const
    {
        return run->window()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    QPushButton* Browse() const
    {
        return run->window()->findChild<QPushButton*>(QStringLiteral("mBrowseButton"));
    }
    // Sending kUpdateValue with the pane is what opens the window; the tests assert visibility
    // right after.
    void Open() { run->HandleEventFromTranslator(kUpdateValue, &pane); }
    std::string NameSent() const
    {
        // Zero-initialised, so an empty name converts to an empty string.
        char text[kMetaStringLength] = {};
        MetaStringIntoCharString(name.data(), text);
        return text;
    }

    // data becomes XDG_DATA_HOME and empty becomes XDG_DATA_DIRS, so only the three scratch
    // entries are found.
    CTempFolder data;
    CTempFolder empty;
    // Members are built in order and destroyed in reverse. The variables are therefore set before
    // SetUp runs and restored only after run, declared later, has been destroyed.
    StEnvironmentVariable dataHome{"XDG_DATA_HOME", data.Path()};
    StEnvironmentVariable dataDirs{"XDG_DATA_DIRS", empty.Path()};
    StEnvironmentVariable desktop{"XDG_CURRENT_DESKTOP", std::nullopt};
    StEnvironmentVariable locale{"LC_ALL", "C"};
    StWindowTestEnvironment env;
    QWidget mainWindow;
    CSheetPane pane;
    std::unique_ptr<ORunController> run;
    std::vector<std::pair<QString, QString>> chooserCalls;
    QStringList chooserAnswer;
    // Zero-initialised, so NameSent reads as empty until the hook receives a set.
    std::array<SMetaChar, kMetaStringLength> name{};
    int nameSets = 0;
};

TEST_F(RunApplication, OffersTheInstalledApplicationsAndWritesTheChosenOneOnOK)
{
    Open();
    ASSERT_TRUE(run->window()->isVisible());
    QListWidget* list = run->applicationList();
    ASSERT_EQ(list->count(), 2) << "the NoDisplay entry is left out";
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Painter"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Zebra Notes"));

    // Choosing row 1 fills the path field with that entry's full .desktop path. OK becomes enabled
    // and takes Return as the default button.
    list->setCurrentRow(1);
    const std::string zebra = (Applications() / "zebra.desktop").string();
    EXPECT_EQ(run->pathField()->text().toStdString(), zebra);
    EXPECT_TRUE(Ok()->isEnabled());
    EXPECT_TRUE(Ok()->isDefault());
    EXPECT_FALSE(Browse()->isDefault());

    // One click hides the window and writes the path to view 2201 and the name to view 2202. It
    // also sends exactly one apply event for view 2200.
    Ok()->click();
    EXPECT_FALSE(run->window()->isVisible());
    EXPECT_EQ(env.top.textsSet[2201], zebra);
    EXPECT_EQ(NameSent(), "Zebra Notes");
    EXPECT_EQ(env.top.Count(kEventApply, 2200), 1u);
}

TEST_F(RunApplication, OpensOnTheTreesPathWithItsApplicationSelected)
{
    // The path matches painter.desktop, so Open finds that row and makes it current.
    env.top.texts[2201] = (Applications() / "painter.desktop").string();
    Open();
    ASSERT_NE(run->applicationList()->currentItem(), nullptr);
    EXPECT_EQ(run->applicationList()->currentItem()->text(), QStringLiteral("Painter"));
    EXPECT_TRUE(Ok()->isEnabled());
    // Cancel writes no texts and sends one revert event for view 2200.
    run->cancelAction();
    EXPECT_TRUE(env.top.textsSet.empty()) << "Cancel writes nothing";
    EXPECT_EQ(env.top.Count(kEventRevert, 2200), 1u);
}

TEST_F(RunApplication, WithAnEmptyPathOKIsOffAndReturnBrowsesUntilSomethingIsChosen)
{
    Open();
    // The list taking the focus makes a row current but chooses nothing.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    // Focus alone makes a row current, but the path field stays empty. OK stays off and Browse
    // becomes the default button.
    QApplication::sendEvent(run->applicationList(), &focusIn);
    EXPECT_NE(run->applicationList()->currentItem(), nullptr);
    EXPECT_TRUE(run->pathField()->text().isEmpty());
    EXPECT_FALSE(Ok()->isEnabled());
    EXPECT_TRUE(Browse()->isDefault());

    // Return cancelled in the chooser: nothing changes.
    QTest::keyClick(run->pathField(), Qt::Key_Return);
    // Return with OK off goes to Browse. The field is empty, so the chooser starts at
    // kDefaultBrowseFolder; its empty answer leaves OK off.
    ASSERT_EQ(chooserCalls.size(), 1u);
    EXPECT_EQ(chooserCalls[0].first, QString::fromLatin1(ORunController::kDefaultBrowseFolder));
    EXPECT_FALSE(Ok()->isEnabled());
    EXPECT_TRUE(run->window()->isVisible());

    const fs::path program = fs::path(data.Path()) / "my tool";
    // The file name contains a space; the name sent for a plain program is that whole file name.
    Write(program, "#!/bin/sh\n");
    chooserAnswer = {QString::fromStdString(program.string())};
    QTest::keyClick(run->pathField(), Qt::Key_Return);
    EXPECT_EQ(chooserCalls.size(), 2u);
    EXPECT_EQ(run->pathField()->text().toStdString(), program.string());
    EXPECT_TRUE(Ok()->isEnabled());
    EXPECT_TRUE(Ok()->isDefault()) << "Return belongs to OK again";
    EXPECT_FALSE(Browse()->isDefault());

    QTest::keyClick(run->pathField(), Qt::Key_Return);
    // The third Return goes to OK, so the chooser count stays at 2 and the window closes.
    EXPECT_EQ(chooserCalls.size(), 2u);
    EXPECT_FALSE(run->window()->isVisible());
    EXPECT_EQ(env.top.textsSet[2201], program.string());
    EXPECT_EQ(NameSent(), "my tool") << "a plain program is named by its file";
}

TEST_F(RunApplication, BrowsingStartsAtTheNearestExistingFolderOfThePath)
{
    CTempFolder home;
    StEnvironmentVariable homeVariable("HOME", home.Path());
    Write(fs::path(home.Path()) / "apps" / "Editor.desktop", "x");
    fs::create_directories(fs::path(home.Path()) / "apps" / "folder");
    const QString homePath = QString::fromStdString(home.Path());
    struct SRow
    {
        const char* what;
        QString field;
        QString folder;
        QString file;
    };
    const QString fallback = QString::fromLatin1(ORunController::kDefaultBrowseFolder);
    // Each row is traced through BrowseStart. "~" expands through HOME. An existing file gives its
    // folder and name. An existing folder is used as is, with no file. A missing path climbs to
    // /apps, its nearest existing folder. A relative path with nothing existing falls back to
    // kDefaultBrowseFolder.
    const SRow rows[] = {
        {"empty", QString(), fallback, QString()},
        {"a file below home with a tilde", QStringLiteral("~/apps/Editor.desktop"),
         homePath + QStringLiteral("/apps"), QStringLiteral("Editor.desktop")},
        {"a folder", homePath + QStringLiteral("/apps/folder"),
         homePath + QStringLiteral("/apps/folder"), QString()},
        {"a missing folder climbs up", homePath + QStringLiteral("/apps/gone/deeper/x"),
         homePath + QStringLiteral("/apps"), QString()},
        {"nothing of it exists", QStringLiteral("nowhere/at/all"), fallback, QString()},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        QString folder;
        QString file;
        ORunController::BrowseStart(row.field, folder, file);
        EXPECT_EQ(folder.toStdString(), row.folder.toStdString());
        EXPECT_EQ(file.toStdString(), row.file.toStdString());
    }
}

TEST_F(RunApplication, TheRealChooserStartsThereAndItsChoiceFillsTheField)
{
    const fs::path bin = fs::path(data.Path()) / "bin";
    Write(bin / "runme", "#!/bin/sh\n");
    Write(bin / "other", "#!/bin/sh\n");
    // A null chooser makes the controller use its own QFileDialog, which the timer below finds by
    // the object name mRunChooser.
    run->setChooser(nullptr);
    Open();
    run->pathField()->setText(QString::fromStdString((bin / "runme").string()));
    QString shownFolder;
    QStringList preselected;
    // A zero timer fires once the chooser's event loop runs. It records the start folder and
    // preselection, then picks "other" and accepts. If no chooser is found, nothing is recorded
    // and the expectations below fail.
    QTimer::singleShot(0, run.get(),
                       [&]
                       {
                           auto* chooser = run->window()->findChild<QFileDialog*>(
                               QStringLiteral("mRunChooser"));
                           if (chooser == nullptr)
                               return;
                           shownFolder = chooser->directory().absolutePath();
                           preselected = chooser->selectedFiles();
                           chooser->selectFile(QStringLiteral("other"));
                           QMetaObject::invokeMethod(chooser, "accept");
                       });
    Browse()->click();
    EXPECT_EQ(shownFolder.toStdString(), bin.string());
    EXPECT_EQ(preselected.value(0).toStdString(), (bin / "runme").string());
    EXPECT_EQ(run->pathField()->text().toStdString(), (bin / "other").string());
    // Choosing a file only fills the field; the window stays open.
    EXPECT_TRUE(run->window()->isVisible());
}

TEST_F(RunApplication, ATypedPathUnderHomeIsWrittenInFull)
{
    CTempFolder home;
    StEnvironmentVariable homeVariable("HOME", home.Path());
    Open();
    // Typed text counts as a choice even though no list row matches it. The "~" is expanded to
    // HOME when OK writes it.
    QTest::keyClicks(run->pathField(), "~/bin/tool");
    EXPECT_TRUE(Ok()->isEnabled()) << "a typed path is a choice";
    Ok()->click();
    EXPECT_EQ(env.top.textsSet[2201], home.Path() + "/bin/tool");
    EXPECT_EQ(NameSent(), "tool");
}

TEST_F(RunApplication, APathLongerThanTheDriverKeepsIsRefusedAndTheSettingStays)
{
    env.top.texts[2201] = "/usr/bin/old";
    Open();
    auto* problem = run->window()->findChild<QLabel*>(QStringLiteral("mPathProblem"));
    ASSERT_NE(problem, nullptr);
    EXPECT_FALSE(problem->isVisible());
    struct SRow
    {
        const char* name;
        QString path;
        bool fits;
    };
    // The limit is 255 bytes of UTF-8. "/" plus 254 p's is 255 bytes and fits; one more p makes
    // 256 and is refused.
    const SRow rows[] = {
        {"255 bytes", QStringLiteral("/") + QString(254, u'p'), true},
        {"256 bytes", QStringLiteral("/") + QString(255, u'p'), false},
        // 254 ASCII bytes and a three-byte character: 257 bytes, never cut at the character.
        {"a character past the end", QStringLiteral("/") + QString(253, u'p') + QStringLiteral("€"),
         false},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        run->pathField()->setText(row.path);
        EXPECT_EQ(Ok()->isEnabled(), row.fits);
        EXPECT_EQ(problem->isVisible(), !row.fits) << "the window says why OK is off";
    }
    // Return cannot take the long path either; the setting stays as it was.
    QTest::keyClick(run->pathField(), Qt::Key_Return);
    // Calling performSet directly after Return also writes nothing while the path is too long.
    run->performSet();
    EXPECT_TRUE(env.top.textsSet.empty());
    EXPECT_EQ(nameSets, 0);
    // Cancelling still leaves the original /usr/bin/old untouched, since 2201 was never written.
    run->cancelAction();
    EXPECT_EQ(env.top.textsSet.count(2201), 0u);
}
} // namespace
