// The host shell: finds the pane bundle, loads its module and shows the pane in a window.
#include "host/OPaneHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

namespace
{
constexpr const char* kBundleName = "Penvia.prefPane";
constexpr const char* kModulePath = "Contents/Linux/libPenvia.so";
/// Opens at a size that fits a 1366 by 768 screen.
constexpr QSize kWindowSize(820, 600);

bool IsBundle(const QString& folder)
{
    return QFileInfo(folder + QStringLiteral("/Contents/Info.plist")).isFile();
}
} // namespace

OPaneHost::OPaneHost()
{
    mDriverWatch.setInterval(kDriverWatchIntervalMs);
    connect(&mDriverWatch, &QTimer::timeout, this, &OPaneHost::WatchForDriver);
}

OPaneHost::~OPaneHost()
{
    Stop();
    mWindow.reset();
    // The module stays loaded: Qt's plug-in instances live until the process ends.
}

QString OPaneHost::FindBundle(const QString& explicitPath, QString& error)
{
    if (!explicitPath.isEmpty())
    {
        if (!QFileInfo(explicitPath).isDir())
        {
            error = QStringLiteral("no pane bundle at %1 (no such folder)").arg(explicitPath);
            return {};
        }
        if (!IsBundle(explicitPath))
        {
            error = QStringLiteral("%1 is not a pane bundle: Contents/Info.plist is missing")
                        .arg(explicitPath);
            return {};
        }
        return QFileInfo(explicitPath).absoluteFilePath();
    }
    QStringList candidates;
    for (const QString& entry :
         qEnvironmentVariable("PENVIA_BUNDLE_PATH").split(u':', Qt::SkipEmptyParts))
    {
        candidates << entry << entry + u'/' + QLatin1String(kBundleName);
    }
    const QString programFolder = QCoreApplication::applicationDirPath();
    // An installed tree keeps the bundle in lib/penvia beside bin, wherever it was put.
    candidates << programFolder + QStringLiteral("/../lib/penvia/") + QLatin1String(kBundleName)
               << programFolder + QStringLiteral("/../") + QLatin1String(kBundleName)
               << programFolder + u'/' + QLatin1String(kBundleName)
               << QStringLiteral(PENVIA_INSTALL_BUNDLE);
    for (const QString& candidate : candidates)
        if (IsBundle(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    error = QStringLiteral("the pane bundle %1 was not found; build it (cmake --build) or name "
                           "it with --bundle PATH")
                .arg(QLatin1String(kBundleName));
    return {};
}

bool OPaneHost::Load(const QString& bundle, QString& error)
{
    const QString module = bundle + u'/' + QLatin1String(kModulePath);
    if (!QFileInfo(module).isFile())
    {
        error = QStringLiteral("the pane bundle %1 has no module (%2 is missing)")
                    .arg(bundle, QLatin1String(kModulePath));
        return false;
    }
    // The pane finds its resources by its identifier; this bundle comes first.
    QString searchPath = bundle;
    if (const QString more = qEnvironmentVariable("PENVIA_BUNDLE_PATH"); !more.isEmpty())
        searchPath += u':' + more;
    qputenv("PENVIA_BUNDLE_PATH", searchPath.toLocal8Bit());
    mLoader.setFileName(module);
    QObject* instance = mLoader.instance();
    if (instance == nullptr)
    {
        error = QStringLiteral("the pane module %1 does not load: %2")
                    .arg(module, mLoader.errorString());
        return false;
    }
    mModule = qobject_cast<OPrefPaneModule*>(instance);
    if (mModule == nullptr)
    {
        error = QStringLiteral("%1 is not a pane module of this version").arg(module);
        return false;
    }
    return true;
}

bool OPaneHost::Start(QString& error)
{
    if (mModule == nullptr)
    {
        error = QStringLiteral("no pane module is loaded");
        return false;
    }
    mPane = mModule->CreatePane(error);
    if (!mPane)
        return false;
    if (!mWindow)
    {
        mWindow = std::make_unique<QWidget>();
        mWindow->setObjectName(QStringLiteral("paneWindow"));
        auto* layout = new QVBoxLayout(mWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        mWindow->resize(kWindowSize);
        mWindow->installEventFilter(this);
    }
    mWindow->layout()->addWidget(mPane->MainView());
    // A pane started again goes into a window already on screen: it shows at once.
    mPane->MainView()->show();
    mWindow->setWindowTitle(mPane->LocalizedName());
    ++mStartCount;
    mPane->MainViewDidLoad();
    mPane->DidSelect();
    // Only a missing driver is waited for: one that answers but does not fit (versions, no
    // tablet) would start the pane again and again to the same message.
    mWaitingForDriver = !mPane->DriverLoaded() && !mPane->DriverAnswers();
    mDriverWatch.start();
    return true;
}

void OPaneHost::Stop()
{
    mDriverWatch.stop();
    if (!mPane)
        return;
    mPane->DidUnselect();
    mPane.reset();
}

void OPaneHost::WatchForDriver()
{
    if (!mPane)
        return;
    // A driver that answers but does not fit starts the pane again only once it answers
    // otherwise (another version, other tablets, or not at all).
    const bool again = mPane->DriverChanged() || (mWaitingForDriver && mPane->DriverAnswers());
    if (!again)
        return;
    // The tab the user was on, kept through a start without a driver.
    if (mPane->DriverLoaded())
        mResumeTab = mPane->CurrentTab();
    Stop();
    QString error;
    if (!Start(error))
        qWarning("penvia: %s", qPrintable(error));
    else if (mPane->DriverLoaded() && mResumeTab != 0)
    {
        SelectTab(mResumeTab);
        mResumeTab = 0;
    }
}

bool OPaneHost::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the window ends the pane before the window goes.
    if (watched == mWindow.get() && event->type() == QEvent::Close)
        Stop();
    return QObject::eventFilter(watched, event);
}

bool OPaneHost::SelectTab(int identifier)
{
    return mPane && mPane->SelectTab(identifier);
}

QWidget* OPaneHost::ClickTarget(const SClick& click, QString& error) const
{
    if (click.name.isEmpty())
    {
        auto* widget = qobject_cast<QWidget*>(mPane ? mPane->ControlForTag(click.tag) : nullptr);
        if (widget == nullptr)
            error = QStringLiteral("the pane has no control with the tag %1").arg(click.tag);
        return widget;
    }
    // A dialog that is open takes the window's input: its buttons come first.
    for (const QWidget* within : {QApplication::activeModalWidget(),
                                  mPane ? mPane->MainView() : static_cast<QWidget*>(nullptr)})
        if (within != nullptr)
            if (auto* button = within->findChild<QAbstractButton*>(click.name))
                return button;
    error = QStringLiteral("the pane shows no button named %1").arg(click.name);
    return nullptr;
}

bool OPaneHost::Click(const SClick& click, QString& error)
{
    QWidget* widget = ClickTarget(click, error);
    if (widget == nullptr)
        return false;
    const QString which = click.name.isEmpty()
                              ? QStringLiteral("the control with the tag %1").arg(click.tag)
                              : QStringLiteral("the button %1").arg(click.name);
    // The main window may not be on screen yet: what counts is whether the control shows in it.
    if (!widget->isVisibleTo(widget->window()) || !widget->isEnabled())
    {
        error = QStringLiteral("%1 is hidden or disabled now").arg(which);
        return false;
    }
    if (auto* popup = qobject_cast<QComboBox*>(widget); popup != nullptr && click.entry >= 0)
    {
        if (click.entry >= popup->count())
        {
            error = QStringLiteral("the pop-up with the tag %1 has %2 entries, not %3")
                        .arg(click.tag)
                        .arg(popup->count())
                        .arg(click.entry + 1);
            return false;
        }
        popup->setCurrentIndex(click.entry);
        emit popup->activated(click.entry);
    }
    else if (auto* button = qobject_cast<QAbstractButton*>(widget);
             button != nullptr && click.entry < 0)
        button->click();
    else
    {
        error = QStringLiteral("the control with the tag %1 is a %2: press a button (TAG) or "
                               "choose from a pop-up (TAG=N)")
                    .arg(click.tag)
                    .arg(QLatin1String(widget->metaObject()->className()));
        return false;
    }
    QCoreApplication::processEvents();
    return true;
}

bool OPaneHost::Screenshot(const QString& file, QString& error)
{
    if (!mWindow)
    {
        error = QStringLiteral("there is no window to render");
        return false;
    }
    mWindow->show();
    QCoreApplication::processEvents();
    // A sheet the user opened is what the picture is for.
    QWidget* shown = QApplication::activeModalWidget();
    if (shown == nullptr || !shown->isVisible())
        shown = mWindow.get();
    if (!shown->grab().save(file, "PNG"))
    {
        error = QStringLiteral("cannot write the picture %1").arg(file);
        return false;
    }
    return true;
}
