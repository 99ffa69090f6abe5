// The host shell: finds the pane bundle, loads its module and shows the pane in a window.
#pragma once

#include "PrefPane/Source/Common/Xonly/OPrefPaneInterface.h"

#include <QPluginLoader>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

/// Stands in for the system's preferences application: loads Contents/Linux/libPenvia.so of a
/// pane bundle, shows the pane's main view in a window titled with the pane's localized name,
/// and calls the lifecycle operations in order (main view loaded, selected; unselected and
/// destroyed at close). While no driver answers it watches for one and starts the pane again
/// when it appears; when the driver the pane showed goes away or is started again, it starts
/// the pane again at once (which then says that no driver runs, or shows the new one), on the
/// tab the user was on. A pane whose driver answered but did not fit (versions, tablets) is
/// started again when that driver answers otherwise.
class OPaneHost : public QObject
{
    Q_OBJECT
public:
    /// How often the host looks for a driver while the pane shows that none answered, and
    /// whether the pane lost its driver.
    static constexpr int kDriverWatchIntervalMs = 500;

    OPaneHost();
    ~OPaneHost() override;

    /// The bundle to load: explicit when given, else the first Penvia.prefPane among
    /// $PENVIA_BUNDLE_PATH, the folder above the program (the build tree) and the install
    /// prefix. Empty, with error, when there is none.
    static QString FindBundle(const QString& explicitPath, QString& error);

    /// Loads the module of bundle; false with error saying why.
    bool Load(const QString& bundle, QString& error);
    /// Makes the pane and shows it; false with error when the pane cannot be made.
    bool Start(QString& error);
    /// Unselects and destroys the pane (the window stays).
    void Stop();

    /// One act of the user on a control: pressing the button of tag, or choosing the entry of
    /// the pop-up of tag. A button without a tag (About, Diagnose) is named by its object name
    /// instead, looked for in the open dialog first, then in the main view.
    struct SClick
    {
        SClick(int tag = 0, int entry = -1) : tag(tag), entry(entry) {}
        /// Pressing the button whose object name is name.
        static SClick Named(const QString& name)
        {
            SClick click;
            click.name = name;
            return click;
        }

        int tag;
        int entry;    ///< -1: press
        QString name; ///< the button's object name when tag is 0
    };

    /// Selects the tab with identifier as the user would; false when it is not shown.
    bool SelectTab(int identifier);
    /// Acts on the control of click.tag as the user would; false with error when the pane has
    /// no such control or the control cannot take the act.
    bool Click(const SClick& click, QString& error);
    /// Renders the open dialog, or the window when no dialog is open, into a PNG file; false
    /// with error.
    bool Screenshot(const QString& file, QString& error);

    QWidget* Window() const { return mWindow.get(); }
    OPrefPane* Pane() const { return mPane.get(); }
    /// How many times the pane was started (a driver that appeared starts it again).
    int StartCount() const { return mStartCount; }

private:
    void WatchForDriver();
    /// The control a click acts on; none with error when there is none.
    QWidget* ClickTarget(const SClick& click, QString& error) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPluginLoader mLoader;
    OPrefPaneModule* mModule = nullptr;
    std::unique_ptr<QWidget> mWindow;
    std::unique_ptr<OPrefPane> mPane;
    QTimer mDriverWatch;
    /// The pane shows that no driver runs: it starts again when one answers.
    bool mWaitingForDriver = false;
    /// The tab to show once a pane started again over a driver.
    int mResumeTab = 0;
    int mStartCount = 0;
};
