// Loads the bundle's interface files.
#pragma once

#include <QString>
#include <QStringList>
#include <QUiLoader>
#include <functional>
#include <memory>

class OEventDispatcher;

/// While it lives, Qt looks in no plug-in folder: a QUiLoader made meanwhile loads none of Qt
/// Designer's widget plug-ins (which pull in whole further toolkits); the pane makes its own
/// classes and needs none of them.
class StNoDesignerPlugins
{
public:
    StNoDesignerPlugins();
    ~StNoDesignerPlugins();
    StNoDesignerPlugins(const StNoDesignerPlugins&) = delete;
    StNoDesignerPlugins& operator=(const StNoDesignerPlugins&) = delete;

private:
    QStringList mLibraryPaths;
};

/// A QUiLoader that also makes the pane's own control classes by their names and, for each
/// file it loads, puts in the localized text for every text key, gives the supplied views their
/// tags, registers every object with a tag in the master dictionary (tab pages through their
/// tab items) and connects the tagged controls to one action dispatcher of the file.
class OUiLoader : public QUiLoader
{
    Q_OBJECT
public:
    /// localize: the text for a key (the key itself when it has none); none leaves keys as
    /// they are.
    explicit OUiLoader(std::function<QString(const QString&)> localize = {},
                       QObject* parent = nullptr);

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr,
                          const QString& name = QString()) override;

    /// Loads the interface file at path; none with error saying why.
    QWidget* LoadFile(const QString& path, QWidget* parent, QString& error);
    /// Everything done after a file is loaded; root is its top widget.
    void Prepare(QWidget* root);

    /// The text of key in the pane bundle's tables (the string manager's lookup by key).
    static QString LocalizedText(const QString& key);

private:
    void Localize(QWidget* root) const;
    static void ResolveReferences(QWidget* root);
    /// Gives the pop-ups of the interface file's text the tags their items carry as "data".
    static void ApplyItemData(QWidget* root, const QByteArray& file);

    std::function<QString(const QString&)> mLocalize;
};
