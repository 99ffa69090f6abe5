// The pane in German, end to end: every page and the main dialogs over the real driver, with
// the user's locale German. A text left in English that the German table has, or a control too
// narrow for its German text, fails.
#include "platform/bundle/CStringsTable.h"
#include "tests/e2e/PaneTestSupport.h"
#include "tests/support/StEnvironmentVariable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <map>
#include <set>
#include <string>

namespace
{
/// The values of a language's main table, read where the bundle keeps it.
std::map<std::string, std::string, std::less<>> Table(const char* language)
{
    // With no table at that path the map is empty; an empty German table makes the test skip, and
    // an empty English one flags nothing.
    const auto table = CStringsTable::Read(std::string(PENVIA_BINARY_DIR) +
                                           "/Penvia.prefPane/Contents/Resources/" + language +
                                           ".lproj/Localizable.strings");
    return table ? table->Entries() : std::map<std::string, std::string, std::less<>>{};
}

class GermanPages : public PaneTest
{
protected:
    GermanPages()
    {
        // Inverted so a shown text leads back to its key; when two keys share one English value,
        // emplace keeps the first.
        for (const auto& [key, value] : Table("English"))
            mEnglishKeys.emplace(value, key);
        mGerman = Table("German");
    }

    /// The problems of what is shown now: texts left in English, controls too narrow.
    std::set<std::string> Problems(QWidget* top) const
    {
        // A set, so a text repeated on several widgets is reported once.
        std::set<std::string> problems;
        const auto check = [&](const QString& shown, const QWidget* where)
        {
            const auto english = mEnglishKeys.find(shown.toStdString());
            if (english == mEnglishKeys.end())
                return;
            // A text is flagged only if the German table has its key with a different value: a
            // text the same in both languages passes. For example, "Close" with key K fails when
            // German K is "Schließen", and passes when German lacks K.
            const auto german = mGerman.find(english->second);
            if (german != mGerman.end() && german->second != english->first)
                problems.insert("left in English: \"" + english->first + "\" (" +
                                where->objectName().toStdString() + ")");
        };
        // findChildren searches the whole tree; hidden widgets, such as those on other pages, are
        // skipped.
        for (QWidget* widget : top->findChildren<QWidget*>())
        {
            if (!widget->isVisible())
                continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
            {
                check(label->text(), label);
                // Wrapping labels, rich text and pictures are not measured; the one pixel of slack
                // lets a sizeHint of 121 pass at width 120, while 122 fails.
                if (!label->wordWrap() && label->textFormat() != Qt::RichText &&
                    label->pixmap().isNull() && label->sizeHint().width() > label->width() + 1)
                    problems.insert("cut off: " + label->text().toStdString());
            }
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            {
                check(button->text(), button);
                // Buttons without text are not measured.
                if (!button->text().isEmpty() && button->sizeHint().width() > button->width() + 1)
                    problems.insert("cut off: " + button->text().toStdString());
            }
            else if (auto* box = qobject_cast<QGroupBox*>(widget))
                check(box->title(), box);
            else if (auto* popup = qobject_cast<QComboBox*>(widget))
                for (int i = 0; i < popup->count(); ++i)
                    check(popup->itemText(i), popup);
            else if (auto* tabs = qobject_cast<QTabWidget*>(widget))
                for (int i = 0; i < tabs->count(); ++i)
                    check(tabs->tabText(i), tabs);
        }
        return problems;
    }

    // LANGUAGE, LC_ALL and LC_MESSAGES outrank LANG in the locale lookup, so they get no value and
    // LANG alone decides German; all four are members, set before the test body starts the pane.
    StEnvironmentVariable mLanguage{"LANGUAGE", std::nullopt};
    StEnvironmentVariable mAll{"LC_ALL", std::nullopt};
    StEnvironmentVariable mMessages{"LC_MESSAGES", std::nullopt};
    StEnvironmentVariable mLang{"LANG", std::string("de_DE.UTF-8")};
    std::map<std::string, std::string> mEnglishKeys; ///< English value → key
    std::map<std::string, std::string, std::less<>> mGerman;
};

TEST_F(GermanPages, EveryPageAndDialogReadsInGermanAndNothingIsCutOff)
{
    if (mGerman.empty())
        GTEST_SKIP() << "the bundle has no German table";
    ASSERT_TRUE(StartDriver());
    StartPane();
    ASSERT_TRUE(Pane().DriverLoaded());
    // Each main tab is selected and refreshed once, so its values are filled in before the texts
    // are checked.
    for (const int tab : {1151, 1153, 1155, 1168})
    {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(host->SelectTab(tab));
        Refreshes(1);
        for (const std::string& problem : Problems(Pane().MainView()))
            ADD_FAILURE() << problem;
    }
    // The main dialogs: the pen's mapping and the diagnostics.
    ASSERT_TRUE(host->SelectTab(1151));
    // The mapping dialog opens from this button on the first tab.
    qobject_cast<QAbstractButton*>(Pane().ControlForTag(1212))->click();
    QDialog* mapping = OpenDialog(0);
    ASSERT_NE(mapping, nullptr);
    Refreshes(1);
    for (const std::string& problem : Problems(mapping))
        ADD_FAILURE() << "mapping dialog: " << problem;
    mapping->reject();
    // The wait ensures the mapping dialog has gone before the about box is opened.
    EXPECT_TRUE(WaitFor([] { return OpenDialog(0) == nullptr; }, 5000));

    Pane().MainView()->findChild<QAbstractButton*>("mAboutButton")->click();
    QDialog* about = OpenDialog(2250);
    ASSERT_NE(about, nullptr);
    for (const std::string& problem : Problems(about))
        ADD_FAILURE() << "about box: " << problem;
    about->findChild<QAbstractButton*>("mDiagnoseButton")->click();
    QDialog* diagnostics = OpenDialog(3000);
    ASSERT_NE(diagnostics, nullptr);
    // One refresh fills the diagnostics' readings before they are checked.
    Refreshes(1);
    for (const std::string& problem : Problems(diagnostics))
        ADD_FAILURE() << "diagnostics: " << problem;
}
} // namespace
