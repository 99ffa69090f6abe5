// What the host shell and the pane module share: the pane's lifecycle and its main view.
#pragma once

#include <QString>
#include <QtPlugin>
#include <memory>

class QWidget;

/// One pane as the host drives it. The host calls MainViewDidLoad, DidSelect, DidUnselect and
/// destroys the pane, in this order; the pane owns its main view and deletes it when it goes.
class OPrefPane
{
public:
    virtual ~OPrefPane() = default;

    /// The view the host shows in its window.
    virtual QWidget* MainView() const = 0;
    virtual void MainViewDidLoad() = 0;
    virtual void DidSelect() = 0;
    virtual void DidUnselect() = 0;

    /// Whether the core started over a driver (false: a message stands in for the settings).
    virtual bool DriverLoaded() const = 0;
    /// Whether a driver answers on its port now; the host watches this while none is loaded.
    virtual bool DriverAnswers() const = 0;
    /// Whether the driver the pane started over went away or was started again: the pane shows
    /// what it can no longer keep up to date, and the host starts it again. After a start that
    /// shows a message because the driver did not fit: whether that driver now answers
    /// otherwise (another version, other tablets, or not at all).
    virtual bool DriverChanged() const = 0;
    /// The identifier of the tab shown, 0 when none; the host shows it again after a restart.
    virtual int CurrentTab() const = 0;
    /// How many full refreshes of the view tree have ended.
    virtual int RefreshCount() const = 0;
    /// Selects the tab whose identifier is identifier as the user would; false if it is not
    /// shown.
    virtual bool SelectTab(int identifier) = 0;
    /// The pane's name in the user's language (the bundle's localized CFBundleName).
    virtual QString LocalizedName() const = 0;

    /// For scripting and tests: the tags that have a control, the control of a tag, and one
    /// event passed into the view tree as a control would pass it (value: the 32-bit value or
    /// result buffer, or none). The tree's result.
    virtual QList<int> RegisteredTags() const = 0;
    virtual QObject* ControlForTag(int tag) const = 0;
    virtual int SendToTree(quint32 eventID, quint32 tag, qint32* value) = 0;
    /// The text the view tree holds for tag (get-value into a text buffer).
    virtual QString TreeText(quint32 tag) = 0;
};

/// The entry point of the pane module, loaded with QPluginLoader.
class OPrefPaneModule
{
public:
    virtual ~OPrefPaneModule() = default;
    /// Makes a pane with its main view loaded from the bundle; none, with error saying why,
    /// when the bundle's interface files cannot be loaded.
    virtual std::unique_ptr<OPrefPane> CreatePane(QString& error) = 0;
};

#define OPrefPaneModule_iid "com.kolvo.Penvia.OPrefPaneModule/1"
Q_DECLARE_INTERFACE(OPrefPaneModule, OPrefPaneModule_iid)
