// The pane: its main view, start-up messages, tabs, about and help.
#include "PrefPane/Source/Common/Xonly/com_kolvo_OTabletPrefPane.h"

#include "PrefPane/Source/Common/Xonly/CMacOSXEventTranslator.h"
#include "PrefPane/Source/Common/Xonly/CMacOSXStringManager.h"
#include "PrefPane/Source/Common/Xonly/ODriverStarter.h"
#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"
#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "PrefPane/Source/Common/Xonly/OWindowControllerFactory.h"
#include "PrefPane/Source/Common/Xonly/UUtilities.h"
#include "link/CMacOSXDriverInterface.h"
#include "link/CUndoJournal.h"
#include "link/CStringManager.h"
#include "link/FileVersion.h"
#include "model/CKolvoControlPanel.h"
#include "platform/bundle/CBundle.h"
#include "platform/messageport/CRemoteMessagePort.h"
#include "views/CEventTranslator.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QShortcut>
#include <QUrl>
#include <cstring>

namespace fs = std::filesystem;

namespace
{
/// The text of a window-layer key in the user's language.
QString Localized(const char* key)
{
    return OUiLoader::LocalizedText(QString::fromUtf8(key));
}
} // namespace

com_kolvo_OTabletPrefPane::com_kolvo_OTabletPrefPane(const fs::path& resources)
    : mResources(resources)
{
    const StNoDesignerPlugins noDesignerPlugins;
    OUiLoader loader(&OUiLoader::LocalizedText);
    const QString mainFile = QString::fromStdString((resources / kMainViewFile).string());
    mMainView.reset(loader.LoadFile(mainFile, nullptr, mLoadError));
    if (!mMainView)
        return;
    mTabView = mMainView->findChild<QTabWidget*>(QStringLiteral("mTabView"));
    mHelpButton = mMainView->findChild<QPushButton*>(QStringLiteral("mHelpButton"));
    mAboutButton = mMainView->findChild<QPushButton*>(QStringLiteral("mAboutButton"));
    mUndoButton = mMainView->findChild<QPushButton*>(QStringLiteral("mUndoButton"));
    if (mUndoButton)
        connect(mUndoButton.data(), &QPushButton::clicked, this, [this] { undoAction(); });
    auto* undo = new QShortcut(QKeySequence::Undo, mMainView.get());
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, [this] { undoAction(); });
    if (mTabView)
        connect(mTabView.data(), &QTabWidget::currentChanged, this,
                [this](int index)
                {
                    if (QWidget* page = mTabView->widget(index))
                        tabViewWillSelect(GetTagForObject(page));
                });
    if (mAboutButton)
        connect(mAboutButton.data(), &QPushButton::clicked, this,
                [this] {
                    aboutAction((QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0);
                });
    if (mHelpButton)
        connect(mHelpButton.data(), &QPushButton::clicked, this, [this] { helpAction(); });
    LoadCommonDialogs(resources);
}

com_kolvo_OTabletPrefPane::~com_kolvo_OTabletPrefPane()
{
    StopObserving();
    mRefreshTimer.reset();
    // The core goes first: its teardown disposes the translator and every other process-wide
    // object of the core. Then the dialogs and the main view with their controls.
    mpKolvoControlPanel.reset();
    mpEventTranslator = nullptr;
    mControllers.clear();
    mMainView.reset();
}

void com_kolvo_OTabletPrefPane::LoadCommonDialogs(const fs::path& resources)
{
    // Every other interface file whose top is a tagged dialog is a sheet of the pane.
    const QDir folder(QString::fromStdString(resources.string()));
    for (const QString& name : folder.entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name))
    {
        if (name == QLatin1String(kMainViewFile))
            continue;
        OUiLoader loader(&OUiLoader::LocalizedText);
        QString error;
        std::unique_ptr<QWidget> root(loader.LoadFile(folder.filePath(name), nullptr, error));
        // A tagged window that is not a sheet (the calibration window) registered itself as it
        // was loaded; the pane keeps it.
        if (qobject_cast<QDialog*>(root.get()) == nullptr &&
            dynamic_cast<OTranslatorEventHandler*>(root.get()) != nullptr &&
            GetTagForObject(root.get()) > MasterDictionary::kHighestUnregisteredTag)
        {
            mControllers.push_back(std::move(root));
            continue;
        }
        auto* dialog = qobject_cast<QDialog*>(root.get());
        const std::int32_t tag = GetTagForObject(dialog);
        if (dialog == nullptr || tag <= MasterDictionary::kHighestUnregisteredTag)
            continue;
        root.release();
        std::unique_ptr<QDialog> owned(dialog);
        std::unique_ptr<OKolvoWindowController> controller =
            OWindowControllerFactory::Make(std::move(owned), tag);
        controller->awakeFromNib();
        mControllers.push_back(std::move(controller));
    }
}

QWidget* com_kolvo_OTabletPrefPane::mainWindow() const
{
    return mMainView ? mMainView->window() : nullptr;
}

void com_kolvo_OTabletPrefPane::mainViewDidLoad()
{
    mCurrentActiveSheet = nullptr;
    mTimerCount = 0;
    mControlDictionary = &MasterDictionary::masterDictionary();
    mpEventTranslator = CEventTranslator::Instance();
    if (mpEventTranslator == nullptr)
        return;
    // Choosing Ink for a side switch first checks that the host's Ink service runs.
    if (auto* translator = dynamic_cast<CMacOSXEventTranslator*>(mpEventTranslator))
        translator->SetInkCheck([this] { UUtilities::CheckForInking(mainWindow()); });
    // Observing starts before the control panel, so the updates of the linking reach the
    // controls.
    StopObserving();
    ObserveNotifications();
    const OSErr16 result = StartControlPanel();
    if (result != kNoErr)
    {
        ShowStartupMessage(result);
        mDriverLoaded = 0;
        // A driver that answered but did not fit is watched for answering otherwise.
        RememberDriver();
        return;
    }
    mDriverLoaded = 1;
    RememberDriver();
    FollowScreens();
    autoHideHelpButton();
    Refresh();
}

QString com_kolvo_OTabletPrefPane::VersionText(const FileVersion& version)
{
    // The parts that decide whether the pane and the driver fit.
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.bugFix);
}

QString com_kolvo_OTabletPrefPane::StartupMessage(OSErr16 result) const
{
    if (result == kErrVersionMismatch)
    {
        FileVersion pane;
        FileVersion driver;
        const QString unknown = Localized(kUnknownVersionString);
        return Localized(kVersionMismatchString)
            .arg(CKolvoControlPanel::PaneVersion(pane) ? VersionText(pane) : unknown,
                 mpKolvoControlPanel && mpKolvoControlPanel->DriverVersion(driver)
                     ? VersionText(driver)
                     : unknown);
    }
    if (result != kErrNoTablet)
        return Localized(kNoDriverString);
    const std::vector<CKolvoControlPanel::STablet> tablets =
        mpKolvoControlPanel ? mpKolvoControlPanel->Tablets()
                            : std::vector<CKolvoControlPanel::STablet>{};
    if (tablets.empty())
        return Localized(kNoTabletString);
    QStringList unsupported;
    for (const CKolvoControlPanel::STablet& tablet : tablets)
        if (!tablet.supported)
            unsupported << Localized(kTabletWithModelString)
                               .arg(tablet.name.empty() ? Localized(kUnnamedTabletString)
                                                        : QString::fromStdString(tablet.name))
                               .arg(tablet.model);
    // Supported tablets but none shown: the choice among them did not take.
    if (unsupported.isEmpty())
        return Localized(kNoTabletChosenString);
    // "A", "A and B", "A, B and C".
    QString names = unsupported.takeLast();
    if (!unsupported.isEmpty())
        names = unsupported.join(Localized(kTabletListSeparatorString)) +
                Localized(kTabletListLastSeparatorString) + names;
    return Localized(unsupported.isEmpty() ? kUnsupportedTabletString : kUnsupportedTabletsString)
        .arg(names);
}

void com_kolvo_OTabletPrefPane::ShowStartupMessage(OSErr16 result)
{
    if (mTabView)
    {
        auto* field = new QLabel(StartupMessage(result));
        field->setObjectName(QStringLiteral("mMessageField"));
        // Tablet names come from the driver: they are shown as they are, never as markup.
        field->setTextFormat(Qt::PlainText);
        field->setAlignment(Qt::AlignCenter);
        field->setWordWrap(true);
        field->setTextInteractionFlags(Qt::NoTextInteraction);
        field->setMinimumHeight(68);
        QWidget* parent = mTabView->parentWidget();
        auto* layout = parent != nullptr ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
        if (layout != nullptr)
            layout->insertWidget(layout->indexOf(mTabView.data()), field, 1);
        else
        {
            field->setParent(parent);
            field->setGeometry(mTabView->geometry().x(), 200, mTabView->geometry().width(), 68);
        }
        if (result != kErrNoTablet && result != kErrVersionMismatch)
            AddStartDriverButton(layout, field);
        mTabView->hide();
        // A pane started again goes into a window on screen: the message takes its place there
        // at once, not at the next turn of the event loop (a layout shows a widget added to a
        // shown window only then).
        field->show();
        if (layout != nullptr)
            layout->activate();
        mMessageField = field;
    }
    if (auto* version = qobject_cast<QWidget*>(
            MasterDictionary::masterDictionary().objectForTag(kDriverVersionTag)))
        OControlAdapters::SetShown(version, false);
    // Without the core there is nothing to reset and no tablet whose manual could open.
    if (auto* defaults = mMainView->findChild<QWidget*>(QStringLiteral("mDefaultButton")))
        defaults->hide();
    if (mHelpButton)
        mHelpButton->hide();
}

void com_kolvo_OTabletPrefPane::AddStartDriverButton(QBoxLayout* layout, QLabel* message)
{
    auto* button = new QPushButton(Localized(kStartDriverString));
    button->setObjectName(QStringLiteral("mStartDriverButton"));
    if (layout != nullptr)
    {
        // The message and the button together in the middle of the page.
        message->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        const int below = layout->indexOf(message) + 1;
        layout->insertWidget(below, button, 0, Qt::AlignHCenter);
        layout->insertStretch(below + 1, 1);
    }
    else
    {
        button->setParent(message->parentWidget());
        button->adjustSize();
        button->move(message->geometry().center().x() - button->width() / 2,
                     message->geometry().bottom() + 8);
    }
    button->show();
    // The host sees the driver answer and starts the pane again with the settings.
    connect(button, &QPushButton::clicked, this,
            [this, button]
            {
                ODriverStarter::SStarted started;
                QString error;
                if (ODriverStarter::Start(started, error))
                {
                    button->setEnabled(false);
                    return;
                }
                if (mMessageField)
                    mMessageField->setText(Localized(kNoDriverString) + u'\n' +
                                           Localized(kStartDriverFailedString).arg(error));
            });
    mStartDriverButton = button;
}

bool com_kolvo_OTabletPrefPane::DriverAnswers() const
{
    for (const char* name :
         {CMacOSXDriverInterface::kPrimaryPortName, CMacOSXDriverInterface::kFallbackPortName})
        if (CRemoteMessagePort::Open(name, CMacOSXDriverInterface::kSendTimeout,
                                     CMacOSXDriverInterface::kReceiveTimeout))
            return true;
    return false;
}

bool com_kolvo_OTabletPrefPane::SelectTab(int identifier)
{
    // A sheet or a question on the window takes the window's input: the tabs under it cannot be
    // chosen (the view tree gives a sheet every event until it ends).
    const QWidget* modal = QApplication::activeModalWidget();
    if (!mTabView || mTabView->isHidden() || currentActiveSheet() != nullptr ||
        (modal != nullptr && modal != mTabView->window()))
        return false;
    for (int i = 0; i < mTabView->count(); ++i)
        if (GetTagForObject(mTabView->widget(i)) == identifier)
        {
            if (mTabView->currentIndex() == i)
                tabViewWillSelect(identifier);
            else
                mTabView->setCurrentIndex(i);
            return true;
        }
    return false;
}

int com_kolvo_OTabletPrefPane::CurrentTab() const
{
    const QWidget* page = mTabView ? mTabView->currentWidget() : nullptr;
    return page != nullptr ? GetTagForObject(page) : 0;
}

QString com_kolvo_OTabletPrefPane::LocalizedName() const
{
    const std::optional<CBundle> bundle = CBundle::Open(mResources.parent_path().parent_path());
    if (!bundle)
        return QStringLiteral("Penvia");
    if (std::optional<std::string> name = bundle->LocalizedString("CFBundleName", "InfoPlist"))
        return QString::fromStdString(*name);
    const std::string plain = bundle->InfoString("CFBundleName");
    return plain.empty() ? QStringLiteral("Penvia") : QString::fromStdString(plain);
}

void com_kolvo_OTabletPrefPane::tabViewWillSelect(std::int32_t identifier)
{
    if (mpEventTranslator == nullptr || mDriverLoaded == 0)
        return;
    pauseTimers();
    if (mpEventTranslator->EventHandler(kEventSetValue, kTabViewTag, &identifier) == kNoErr)
        Refresh();
    resumeTimers();
}

void com_kolvo_OTabletPrefPane::aboutAction(bool diagnostics)
{
    if (mpEventTranslator == nullptr)
        return;
    std::int32_t zero = 0;
    mpEventTranslator->EventHandler(kEventSetValue, diagnostics ? kDiagnosticsTag : kAboutTag,
                                    &zero);
}

void com_kolvo_OTabletPrefPane::undoAction()
{
    CUndoJournal* journal = CUndoJournal::ExistingInstance();
    if (journal == nullptr || !journal->CanUndo() || mDriverLoaded == 0 ||
        currentActiveSheet() != nullptr)
        return;
    pauseTimers();
    journal->Undo();
    // The page is linked anew, so that lists (the pop-up menu's entries) are read again.
    tabViewWillSelect(CurrentTab());
    resumeTimers();
}

void com_kolvo_OTabletPrefPane::ShowUndoState()
{
    if (!mUndoButton)
        return;
    const CUndoJournal* journal = CUndoJournal::ExistingInstance();
    const bool shown = mDriverLoaded != 0 && journal != nullptr && journal->CanUndo();
    if (mUndoButton->isVisibleTo(mMainView.get()) != shown)
        mUndoButton->setVisible(shown);
}

QString com_kolvo_OTabletPrefPane::copyFullHelpPathGivenFormat(const QString& format) const
{
    std::int32_t manual = 0;
    if (mpEventTranslator != nullptr)
        mpEventTranslator->EventHandler(kEventGetValue, kHelpItemTag, &manual);
    return OUiLoader::LocalizedText(format.arg(manual));
}

void com_kolvo_OTabletPrefPane::helpAction()
{
    const QString path =
        copyFullHelpPathGivenFormat(QString::fromUtf8(kHelpDocFullPathFormatString));
    if (QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    auto* alert = new QMessageBox(QMessageBox::Information, QString(), Localized(kNoManualString),
                                  QMessageBox::Ok, mainWindow());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

void com_kolvo_OTabletPrefPane::autoHideHelpButton()
{
    const QString path =
        copyFullHelpPathGivenFormat(QString::fromUtf8(kHelpDocFullPathFormatString));
    if (mHelpButton && !QFileInfo(path).isFile())
        mHelpButton->hide();
}

QList<int> com_kolvo_OTabletPrefPane::RegisteredTags() const
{
    QList<int> tags;
    for (const std::int32_t tag : MasterDictionary::masterDictionary().tags())
        tags.append(tag);
    return tags;
}

QObject* com_kolvo_OTabletPrefPane::ControlForTag(int tag) const
{
    return MasterDictionary::masterDictionary().objectForTag(tag);
}

int com_kolvo_OTabletPrefPane::SendToTree(quint32 eventID, quint32 tag, qint32* value)
{
    if (mpEventTranslator == nullptr)
        return kErrNoTarget;
    // Some views write texts or rectangles: the tree always gets a buffer that holds any value.
    alignas(std::int64_t) char buffer[CStringManager::kStringBufferSize] = {};
    if (value != nullptr)
        std::memcpy(buffer, value, sizeof *value);
    const OSErr16 result =
        mpEventTranslator->EventHandler(eventID, tag, value != nullptr ? buffer : nullptr);
    if (value != nullptr)
        std::memcpy(value, buffer, sizeof *value);
    return result;
}

QString com_kolvo_OTabletPrefPane::TreeText(quint32 tag)
{
    char text[CStringManager::kStringBufferSize] = {};
    if (mpEventTranslator != nullptr)
        mpEventTranslator->EventHandler(kEventGetValue, tag, text);
    text[sizeof text - 1] = '\0';
    return QString::fromUtf8(text);
}
