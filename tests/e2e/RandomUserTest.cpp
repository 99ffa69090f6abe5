// A user who does random things: thousands of random actions on random registered controls of
// every page, with values in and out of range, dialogs opened and ended at random; afterwards
// every control shows what the driver holds.
#include "tests/e2e/PaneTestSupport.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <random>

namespace
{
using RandomUser = PaneTest;

/// Buttons of the view tree that open dialogs, for the user to press now and then.
constexpr quint32 kDialogOpeners[] = {1211, 3503, 2253, 4300};

TEST_F(RandomUser, ThousandsOfRandomActionsLeaveEveryControlShowingTheDriver)
{
    ASSERT_TRUE(StartDriver());
    StartPane();
    ASSERT_TRUE(Pane().DriverLoaded());
    // The user answers every question the pane asks in a message box of its own (the Ink check
    // when Ink is chosen for a side switch), as soon as it is up.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout,
                     []
                     {
                         if (auto* box = qobject_cast<QMessageBox*>(
                                 QApplication::activeModalWidget()))
                             box->reject();
                     });
    answer.start();
    const unsigned seed = std::random_device()();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const auto pick = [&](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto anyValue = [&]
    {
        switch (pick(0, 3))
        {
        case 0:
            return pick(-5, 5);
        case 1:
            return pick(-1000, 1000);
        case 2:
            return pick(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        default:
            return pick(0, 100);
        }
    };

    constexpr int kActions = 3000;
    for (int action = 0; action < kActions; ++action)
    {
        const QList<int> tags = Pane().RegisteredTags();
        ASSERT_FALSE(tags.isEmpty());
        QObject* control = Pane().ControlForTag(tags[pick(0, static_cast<int>(tags.size()) - 1)]);
        switch (pick(0, 9))
        {
        case 0: // a dialog opens, or the one open ends
            if (QDialog* dialog = OpenDialog(0); dialog != nullptr && pick(0, 1))
                dialog->done(pick(0, 1));
            else
                Pane().SendToTree(1, kDialogOpeners[pick(0, 3)], nullptr);
            break;
        case 1: // a tab, as the user picks it (not through an open sheet)
            if (OpenDialog(0) == nullptr)
                Pane().SelectTab(1151 + pick(0, 17));
            break;
        case 2: // something typed into the tree as a control would, in or out of range
        {
            qint32 value = anyValue();
            Pane().SendToTree(
                1, static_cast<quint32>(tags[pick(0, static_cast<int>(tags.size()) - 1)]), &value);
            break;
        }
        default:
            // A sheet on the window takes the window's input: what lies under it cannot be
            // reached (its changes would go to the sheet's views and be lost, and the tab shown
            // would not be the page the views hold).
            if (QDialog* sheet = OpenDialog(0); sheet != nullptr)
                if (auto* widget = qobject_cast<QWidget*>(control);
                    widget != nullptr && widget->window() != sheet)
                    break;
            if (auto* slider = qobject_cast<QAbstractSlider*>(control))
                slider->setValue(anyValue());
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->click();
            else if (auto* popup = qobject_cast<QComboBox*>(control); popup && popup->count() > 0)
            {
                popup->setCurrentIndex(pick(0, popup->count() - 1));
                emit popup->activated(popup->currentIndex());
            }
            else if (auto* field = qobject_cast<QLineEdit*>(control))
            {
                field->setText(QString::number(anyValue()).repeated(pick(1, 60)));
                emit field->editingFinished();
            }
            break;
        }
        if (action % 50 == 0)
            QCoreApplication::processEvents();
    }
    // The user ends whatever is open; a refresh then brings every control to the driver's value.
    for (int left = 10; left > 0 && OpenDialog(0) != nullptr; --left)
        OpenDialog(0)->done(0);
    ASSERT_EQ(OpenDialog(0), nullptr);
    Refreshes(2);
    ExpectControlsShowTheTree();
    ASSERT_EQ(Pane().SendToTree(1, kAdvancedButton, nullptr), 0);
    auto* option = qobject_cast<QCheckBox*>(Pane().ControlForTag(kAdvancedOption));
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->isChecked(), Ctl({"get", kAdvancedOptionPath}) != "0");
}
} // namespace
