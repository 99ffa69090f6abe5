// A user who does random things: thousands of random actions on random registered controls of
// every page, with values in and out of range, dialogs opened and ended at random; afterwards
// every control shows what the driver holds.
#include "tests/e2e/PaneTestSupport.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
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
    // A random seed each run; PENVIA_RANDOM_SEED replays the run its trace names.
    bool fixed = false;
    const unsigned seed = qEnvironmentVariableIsSet("PENVIA_RANDOM_SEED")
                              ? qEnvironmentVariable("PENVIA_RANDOM_SEED").toUInt(&fixed)
                              : std::random_device()();
    ASSERT_TRUE(fixed || !qEnvironmentVariableIsSet("PENVIA_RANDOM_SEED"))
        << "PENVIA_RANDOM_SEED is not a number";
    std::printf("random user seed %u\n", seed);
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

    // Alerts, file choosers, the tablet chooser and the windows that wait for a point wait in an
    // event loop of their own until the user answers them; he answers with Escape. The timer
    // runs only while an action is under way, so it fires only inside such a loop.
    QTimer answerer;
    answerer.setInterval(0);
    int answered = 0;
    QObject::connect(&answerer, &QTimer::timeout,
                     [&]
                     {
                         QWidget* waiting = QApplication::activeModalWidget();
                         for (QWidget* window : QApplication::topLevelWidgets())
                             if (window->isVisible() && window->inherits("OCoverWindow"))
                                 waiting = window;
                         if (waiting == nullptr)
                             return;
                         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                         QApplication::sendEvent(waiting, &escape);
                         ++answered;
                     });

    constexpr int kActions = 3000;
    for (int action = 0; action < kActions; ++action)
    {
        answerer.start();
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
        case 1: // a tab, as the user picks it; a sheet on the window covers the tabs
        {
            const int tab = 1151 + pick(0, 17);
            if (OpenDialog(0) == nullptr)
                Pane().SelectTab(tab);
            else
                EXPECT_FALSE(Pane().SelectTab(tab));
            break;
        }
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
        answerer.stop();
        if (action % 50 == 0)
            QCoreApplication::processEvents();
    }
    std::printf("random user answered %d waiting windows\n", answered);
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
