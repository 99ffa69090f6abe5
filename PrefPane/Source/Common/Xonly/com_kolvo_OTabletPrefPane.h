// The pane: its main view, start-up messages, tabs, about and help.
#pragma once

#include "PrefPane/Source/Common/Xonly/OPrefPaneInterface.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <memory>

class MasterDictionary;
class QBoxLayout;
struct FileVersion;

/// The pane the host loads. Its main view is the bundle's main interface file: the tab view
/// with a tab per page, the driver version, the about and help buttons. When the core cannot
/// start, a message takes the tab view's place.
class com_kolvo_OTabletPrefPane : public OTabletPrefPaneBase, public OPrefPane
{
    Q_OBJECT
public:
    /// The main interface file in the bundle's Resources folder.
    static constexpr const char* kMainViewFile = "MainView.ui";
    /// The file holding the dialogs that can open from anywhere.
    static constexpr const char* kCommonFile = "Common.ui";
    /// The tab view's tag: tab selections are set-value events for it.
    static constexpr std::int32_t kTabViewTag = 1150;
    /// The driver version text, hidden with the start-up message.
    static constexpr std::int32_t kDriverVersionTag = 1101;
    /// What the about button opens, and with Alt held, the diagnostics.
    static constexpr std::int32_t kAboutTag = 3503;
    static constexpr std::int32_t kDiagnosticsTag = 2253;
    /// The view that gives the shown tablet's manual number.
    static constexpr std::int32_t kHelpItemTag = 1108;
    static constexpr const char* kHelpDocFullPathFormatString = "Manual_Halv_OSX_%1";
    static constexpr const char* kNoDriverString = "No driver error.";
    static constexpr const char* kStartDriverString = "Start driver button";
    static constexpr const char* kStartDriverFailedString = "Start driver failed";
    static constexpr const char* kNoTabletString = "No compatible tablet string.";
    static constexpr const char* kVersionMismatchString = "Version mismatch string.";
    static constexpr const char* kUnknownVersionString = "Unknown driver version";
    static constexpr const char* kUnsupportedTabletString = "Unsupported tablet string.";
    static constexpr const char* kUnsupportedTabletsString = "Unsupported tablets string.";
    static constexpr const char* kTabletWithModelString = "Tablet with model";
    static constexpr const char* kTabletListSeparatorString = "Tablet list separator";
    static constexpr const char* kTabletListLastSeparatorString = "Tablet list last separator";
    static constexpr const char* kUnnamedTabletString = "Unnamed tablet";
    static constexpr const char* kNoTabletChosenString = "No tablet chosen string.";
    static constexpr const char* kNoManualString = "No manual string.";

    /// Loads the main view from the bundle's Resources folder resources; see LoadError.
    explicit com_kolvo_OTabletPrefPane(const std::filesystem::path& resources);
    /// The control panel goes first, then the main view with its controls.
    ~com_kolvo_OTabletPrefPane() override;

    /// Why the main view could not be loaded; empty when it was.
    const QString& LoadError() const { return mLoadError; }

    // OPrefPane
    QWidget* MainView() const override { return mMainView.get(); }
    void MainViewDidLoad() override { mainViewDidLoad(); }
    void DidSelect() override { didSelect(); }
    void DidUnselect() override { didUnselect(); }
    bool DriverLoaded() const override { return driverLoaded(); }
    bool DriverAnswers() const override;
    bool DriverChanged() const override { return driverChanged(); }
    int CurrentTab() const override;
    int RefreshCount() const override { return refreshCount(); }
    bool SelectTab(int identifier) override;
    QString LocalizedName() const override;
    QList<int> RegisteredTags() const override;
    QObject* ControlForTag(int tag) const override;
    int SendToTree(quint32 eventID, quint32 tag, qint32* value) override;
    QString TreeText(quint32 tag) override;

    void mainViewDidLoad();
    QWidget* mainWindow() const override;

    /// The tab view's selection of the tab page with identifier: the view tree links its page
    /// and refreshes.
    void tabViewWillSelect(std::int32_t identifier);
    /// Opens the about dialog, or the diagnostics with diagnostics set (Alt held).
    void aboutAction(bool diagnostics);
    /// Opens the manual of the shown tablet, or says that there is none.
    void helpAction();
    /// The full path of the shown tablet's manual: the localized text of the key made from
    /// format and the manual number.
    QString copyFullHelpPathGivenFormat(const QString& format) const;
    /// Removes the help button when the manual is missing.
    void autoHideHelpButton();
    /// Puts back what the last Default or Reset changed, and shows the page anew.
    void undoAction();

    QTabWidget* tabView() const { return mTabView.data(); }
    /// The start-up message shown in the tab view's place, or none.
    QLabel* messageField() const { return mMessageField.data(); }
    /// The button under the no-driver message that starts the driver; none otherwise.
    QPushButton* startDriverButton() const { return mStartDriverButton.data(); }
    QPushButton* helpButton() const { return mHelpButton.data(); }

private:
    /// The text that stands in for the settings after a start that ended with result: what
    /// happened, with the versions or the tablets it is about, and what the user can do.
    QString StartupMessage(OSErr16 result) const;
    /// major.minor.bug-fix of a version.
    static QString VersionText(const FileVersion& version);
    void ShowStartupMessage(OSErr16 result);
    /// The button under the no-driver message (in layout, else placed under message).
    void AddStartDriverButton(QBoxLayout* layout, QLabel* message);
    void ShowUndoState() override;
    void LoadCommonDialogs(const std::filesystem::path& resources);

    std::unique_ptr<QWidget> mMainView;
    std::vector<std::unique_ptr<QObject>> mControllers;
    QPointer<QTabWidget> mTabView;
    QPointer<QPushButton> mHelpButton;
    QPointer<QPushButton> mAboutButton;
    QPointer<QPushButton> mUndoButton;
    QPointer<QLabel> mMessageField;
    QPointer<QPushButton> mStartDriverButton;
    MasterDictionary* mControlDictionary = nullptr;
    QString mLoadError;
    std::filesystem::path mResources;
};
