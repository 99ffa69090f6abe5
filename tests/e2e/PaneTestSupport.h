// The whole pane for end-to-end tests: the real tabletdriverd on a private port directory and
// the real pane module loaded from the build tree's bundle by the real host shell.
#pragma once

#include "host/OPaneHost.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTempPortDirectory.h"
#include "tests/support/TabletctlOutput.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The application on the offscreen platform, made once.
inline QApplication& PaneTestApplication()
{
    static int argc = 1;
    static char name[] = "pane_e2e_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed: Qt's objects must not go in the exit handlers.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

class PaneTest : public ::testing::Test
{
protected:
    static constexpr const char* kBundle = PENVIA_BINARY_DIR "/Penvia.prefPane";
    /// The view IDs the tests act on: the driver version text of the main view, the advanced
    /// dialog with its live check box, and the button that opens it.
    static constexpr quint32 kDriverVersion = 1101;
    static constexpr quint32 kAdvancedDialog = 4000;
    static constexpr quint32 kAdvancedOption = 4001;
    static constexpr quint32 kAdvancedButton = 1211;
    /// The driver path of the advanced option.
    static constexpr const char* kAdvancedOptionPath = "223";

    PaneTest() { PaneTestApplication(); }
    ~PaneTest() override
    {
        host.reset();
        QCoreApplication::processEvents();
    }

    bool StartDriver(const std::vector<std::string>& extra = {})
    {
        return driver.Start(ports.Path(), prefs.Path() + "/preferences.json", extra);
    }

    void StartPane()
    {
        host = std::make_unique<OPaneHost>();
        QString error;
        ASSERT_TRUE(host->Load(QString::fromUtf8(kBundle), error)) << error.toStdString();
        ASSERT_TRUE(host->Start(error)) << error.toStdString();
        host->Window()->show();
    }

    OPrefPane& Pane() const { return *host->Pane(); }

    /// tabletctl's output for args against the test's driver.
    std::string Ctl(std::vector<std::string> args) const
    {
        return TabletctlOutput(ports.Path(), std::move(args));
    }

    /// Runs the event loop until condition holds or ms pass; whether it holds.
    static bool WaitFor(const std::function<bool()>& condition, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!condition())
        {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }

    /// Runs the event loop through count more refreshes of the pane.
    void Refreshes(int count) const
    {
        const int until = host->Pane()->RefreshCount() + count;
        WaitFor([&] { return host->Pane() != nullptr && host->Pane()->RefreshCount() >= until; },
                count * 500 + 5000);
    }

    /// The dialog with that tag when it is on screen; any dialog on screen for tag 0.
    static QDialog* OpenDialog(quint32 tag)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            for (QDialog* dialog : widget->findChildren<QDialog*>())
                if (dialog->isVisible() && (tag == 0 || dialog->property("tag").toUInt() == tag))
                    return dialog;
        return nullptr;
    }

    /// What a control shows, as the view tree would hold it; none for kinds with no value.
    static std::optional<QString> Shown(const QObject* control)
    {
        // Pictures show no value; function menus are asked with menu requests (checked against
        // the driver by the tests of their pages).
        if (control->inherits("OImageView") || control->inherits("OFunctionMenuButton"))
            return std::nullopt;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            return button->isCheckable() ? std::optional(QString::number(button->isChecked()))
                                         : std::nullopt;
        if (const auto* slider = qobject_cast<const QAbstractSlider*>(control))
            return QString::number(slider->value());
        if (const auto* popup = qobject_cast<const QComboBox*>(control))
            return popup->currentIndex() < 0 ? std::nullopt
                                             : std::optional(popup->currentData().toString());
        if (const auto* label = qobject_cast<const QLabel*>(control))
            return label->text();
        if (const auto* field = qobject_cast<const QLineEdit*>(control))
            return field->text();
        return std::nullopt;
    }

    /// The tree's value for control's tag in the form Shown gives.
    QString TreeValue(const QObject* control, quint32 tag) const
    {
        if (qobject_cast<const QLabel*>(control) != nullptr ||
            qobject_cast<const QLineEdit*>(control) != nullptr)
            return Pane().TreeText(tag);
        qint32 value = 0;
        Pane().SendToTree(0, tag, &value);
        if (qobject_cast<const QAbstractButton*>(control) != nullptr)
            return QString::number(value != 0);
        // A slider shows a value beyond its ends (written by another client) at the nearer end.
        if (const auto* slider = qobject_cast<const QAbstractSlider*>(control))
            return QString::number(qBound(slider->minimum(), value, slider->maximum()));
        return QString::number(value);
    }

    /// Every registered value control that is on screen and enabled shows the tree's value.
    void ExpectControlsShowTheTree() const
    {
        for (const int tag : Pane().RegisteredTags())
        {
            const QObject* control = Pane().ControlForTag(tag);
            const auto* widget = qobject_cast<const QWidget*>(control);
            const std::optional<QString> shown = Shown(control);
            if (widget == nullptr || !shown || !widget->isVisible() || !widget->isEnabled())
                continue;
            SCOPED_TRACE(tag);
            EXPECT_EQ(shown->toStdString(),
                      TreeValue(control, static_cast<quint32>(tag)).toStdString());
        }
    }

    CTempPortDirectory ports;
    CTempFolder prefs;
    CTabletDriverProcess driver;
    std::unique_ptr<OPaneHost> host;
};
