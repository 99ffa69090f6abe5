// The run-application window: the application a button starts.
#include "PrefPane/Source/Common/Xonly/ORunController.h"

#include "PrefPane/Source/Common/Xonly/OEventDispatcher.h"
#include "platform/desktop/UDesktopApplications.h"
#include "values/MetaString.h"
#include "views/SEvent.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <cstring>
#include <optional>

namespace
{
// Each list item keeps its program's full path under this role; selection and matching compare
// against it, not against the shown name.
constexpr int kPathRole = Qt::UserRole;
/// The path buffer of view 2201 and the name buffer of view 2202.
constexpr std::size_t kPathBufferSize = 256;
} // namespace

ORunController::ORunController(std::unique_ptr<QDialog> window, std::int32_t tag)
    : OKolvoWindowController(std::move(window), tag)
{
    QDialog* dialog = this->window();
    mPathField = dialog->findChild<QLineEdit*>(QStringLiteral("mPathField"));
    mBrowseButton = dialog->findChild<QPushButton*>(QStringLiteral("mBrowseButton"));
    mPathProblem = dialog->findChild<QLabel*>(QStringLiteral("mPathProblem"));
    mApplicationList = dialog->findChild<QListWidget*>(QStringLiteral("mApplicationList"));
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        mOKButton = buttons->button(QDialogButtonBox::Ok);
    if (mBrowseButton)
        connect(mBrowseButton.data(), &QPushButton::clicked, this,
                &ORunController::browseAction);
    if (mPathField)
        connect(mPathField.data(), &QLineEdit::textChanged, this,
                &ORunController::UpdateButtons);
    if (mApplicationList)
    {
        // The selection, not the current row: the list makes its first row current when it
        // takes the focus, which is no choice of the user's.
        connect(mApplicationList.data(), &QListWidget::itemSelectionChanged, this,
                &ORunController::ChooseApplication);
        connect(mApplicationList.data(), &QListWidget::itemActivated, this,
                [this]
                {
                    ChooseApplication();
                    okAction();
                });
    }
}

void ORunController::FillApplications()
{
    if (!mApplicationList)
        return;
    // Filling under a blocker keeps itemSelectionChanged from reaching ChooseApplication and
    // overwriting the path field.
    const QSignalBlocker blocker(mApplicationList.data());
    mApplicationList->clear();
    for (const CDesktopEntry& entry : UDesktopApplications::Installed())
    {
        const QString icon = QString::fromStdString(entry.Icon());
        auto* item = new QListWidgetItem(QString::fromStdString(entry.Name()));
        item->setData(kPathRole, QString::fromStdString(entry.Path().string()));
        item->setToolTip(QString::fromStdString(entry.Path().string()));
        if (!icon.isEmpty())
            item->setIcon(QDir::isAbsolutePath(icon) ? QIcon(icon) : QIcon::fromTheme(icon));
        mApplicationList->addItem(item);
    }
}

void ORunController::initialWindowSetup()
{
    OKolvoWindowController::initialWindowSetup();
    char path[kPathBufferSize] = {};
    Send(kEventGetValue, kViewPath, path);
    // The last byte is forced to NUL, so a driver that fills all 256 bytes still yields a
    // terminated string.
    path[sizeof path - 1] = '\0';
    const QString text = QString::fromUtf8(path);
    // The list must be filled before the stored path can be matched against its rows.
    FillApplications();
    if (mPathField)
    {
        // The blocker stops textChanged from running UpdateButtons part-way through; UpdateButtons
        // runs once at the end.
        const QSignalBlocker blocker(mPathField.data());
        mPathField->setText(text);
    }
    if (mApplicationList)
    {
        const QSignalBlocker blocker(mApplicationList.data());
        mApplicationList->clearSelection();
        mApplicationList->setCurrentItem(nullptr);
        // Rows are matched by exact path under a blocker, so the match does not rewrite the field.
        // If several rows share the path, the last one stays current.
        for (int row = 0; row < mApplicationList->count(); ++row)
            if (mApplicationList->item(row)->data(kPathRole).toString() == text)
            {
                mApplicationList->setCurrentRow(row);
                mApplicationList->scrollToItem(mApplicationList->item(row));
            }
    }
    UpdateButtons();
}

std::optional<std::string> ORunController::ChosenPath() const
{
    if (!mPathField)
        return std::nullopt;
    // A leading tilde means the home folder; the driver runs the path as it stands.
    QString text = mPathField->text();
    // Only "~" and "~/..." are expanded, so "~/bin/tool" becomes the home folder followed by
    // "/bin/tool"; "~name" is left as typed.
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = QDir::homePath() + text.mid(1);
    const QByteArray utf8 = text.toUtf8();
    // The driver keeps a path whole or not at all: one cut short would name another file.
    if (static_cast<std::size_t>(utf8.size()) >= kPathBufferSize)
        return std::nullopt;
    return utf8.toStdString();
}

void ORunController::UpdateButtons()
{
    // Given means there is text at all, even if that text does not fit. The problem label
    // therefore appears only for text that is present but too long.
    const bool given = mPathField && !mPathField->text().isEmpty();
    const bool fits = ChosenPath().has_value();
    if (mPathProblem)
        mPathProblem->setVisible(given && !fits);
    const bool chosen = given && fits;
    if (mOKButton)
    {
        mOKButton->setEnabled(chosen);
        mOKButton->setDefault(chosen);
        mOKButton->setAutoDefault(chosen);
    }
    if (mBrowseButton)
    {
        mBrowseButton->setDefault(!chosen);
        mBrowseButton->setAutoDefault(!chosen);
    }
}

void ORunController::ChooseApplication()
{
    if (!mApplicationList || !mPathField)
        return;
    const QList<QListWidgetItem*> selected = mApplicationList->selectedItems();
    // Only the first selected item is used; an empty selection leaves the field as it is.
    if (!selected.isEmpty())
        mPathField->setText(selected.front()->data(kPathRole).toString());
}

void ORunController::BrowseStart(const QString& fieldText, QString& folder, QString& file)
{
    QString path = fieldText;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    file.clear();
    if (path.isEmpty())
    {
        folder = QString::fromLatin1(kDefaultBrowseFolder);
        return;
    }
    // The path is walked up one part at a time until an existing folder is reached. For
    // "/usr/bin/nosuch/tool", file becomes "tool" and then "nosuch", and the folder becomes
    // "/usr/bin"; "nosuch" is then dropped because it does not exist. A trailing slash leaves an
    // empty last part, which does not replace file.
    while (!path.isEmpty() && !QFileInfo(path).isDir())
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash < 0)
        {
            path.clear();
            break;
        }
        const QString last = path.mid(slash + 1);
        if (!last.isEmpty())
            file = last;
        // A slash at index 0 leaves the root folder rather than an empty path.
        path = slash == 0 ? QStringLiteral("/") : path.left(slash);
    }
    // A relative name with no slash empties the path, so browsing starts in the default folder.
    if (path.isEmpty())
    {
        folder = QString::fromLatin1(kDefaultBrowseFolder);
        file.clear();
        return;
    }
    folder = path;
    // A file to select only when it is really there.
    if (!file.isEmpty() && !QFileInfo::exists(QDir(folder).filePath(file)))
        file.clear();
}

QStringList ORunController::RunFileDialog(const QString& folder, const QString& file)
{
    // The dialog is non-native, shows hidden entries and allows several files to be chosen;
    // browseAction uses only the first one.
    QFileDialog chooser(window(), QString(), folder);
    chooser.setObjectName(QStringLiteral("mRunChooser"));
    chooser.setFileMode(QFileDialog::ExistingFiles);
    chooser.setOption(QFileDialog::DontUseNativeDialog, true);
    chooser.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!file.isEmpty())
        chooser.selectFile(file);
    if (chooser.exec() != QDialog::Accepted)
        return {};
    return chooser.selectedFiles();
}

void ORunController::browseAction()
{
    QString folder;
    QString file;
    BrowseStart(mPathField ? mPathField->text() : QString(), folder, file);
    // A chooser set with setChooser runs instead of the file dialog.
    const QStringList chosen = mChooser ? mChooser(folder, file) : RunFileDialog(folder, file);
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return;
    if (mPathField)
        mPathField->setText(chosen.front());
    if (mApplicationList)
    {
        // The list no longer names the browsed program, so its selection is dropped; the blocker
        // keeps that change from reaching ChooseApplication.
        const QSignalBlocker blocker(mApplicationList.data());
        mApplicationList->clearSelection();
    }
    UpdateButtons();
    // The sheet is brought back to the front after the chooser closes.
    window()->raise();
    window()->activateWindow();
}

void ORunController::performSet()
{
    const std::optional<std::string> chosen = ChosenPath();
    if (!chosen)
        return; // OK is disabled for such a path; the setting stays as it was
    const std::string& path = *chosen;
    char pathBuffer[kPathBufferSize] = {};
    // ChosenPath keeps path under 256 bytes, so the copy fits and the zeroed buffer keeps its
    // terminating NUL.
    std::memcpy(pathBuffer, path.data(), path.size());
    Send(kEventSetValue, kViewPath, pathBuffer);

    // The name is cut at a whole character too, so that it reads back.
    const std::string name = UDesktopApplications::DisplayName(path);
    const std::string fitting = OEventDispatcher::CutText(name, kMaxMetaTextLength + 1);
    // The name buffer starts zeroed before the cut name is converted into it.
    SMetaChar nameBuffer[kMetaStringLength] = {};
    CharStringIntoMetaString(fitting.c_str(), nameBuffer);
    Send(kEventSetValue, kViewName, nameBuffer);
}
