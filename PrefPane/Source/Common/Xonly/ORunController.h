// The run-application window: the application a button starts.
#pragma once

#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

/// The sheet of view 2200. It offers the desktop's installed applications (their entries'
/// names and icons) and a Browse button for any program; the path field holds the choice. It
/// reads the path of view 2201 when it opens and writes the path (2201) and its display name
/// (2202, a meta string) on OK. While the path is empty, OK is disabled and Return browses; a
/// path longer than the driver keeps (255 bytes) disables OK too, and the window says why.
class ORunController : public OKolvoWindowController
{
    Q_OBJECT
public:
    static constexpr std::uint32_t kViewPath = 2201;
    static constexpr std::uint32_t kViewName = 2202;
    /// Where browsing starts when the path field names nothing that exists.
    static constexpr const char* kDefaultBrowseFolder = "/usr/bin";

    /// Runs the file chooser in folder with file selected; the chosen paths, none on cancel.
    using Chooser = std::function<QStringList(const QString& folder, const QString& file)>;

    ORunController(std::unique_ptr<QDialog> window, std::int32_t tag);

    void initialWindowSetup() override;
    void performSet() override;
    void browseAction();

    /// Where the chooser starts for the path field's text: a leading ~ expanded, then up the
    /// path to the nearest existing folder, remembering the last part left as the file to
    /// select; the default folder when nothing is left.
    static void BrowseStart(const QString& fieldText, QString& folder, QString& file);

    /// Replaces the file chooser; none puts back the real one, a modal file dialog on the
    /// sheet.
    void setChooser(Chooser chooser) { mChooser = std::move(chooser); }
    QLineEdit* pathField() const { return mPathField.data(); }
    QListWidget* applicationList() const { return mApplicationList.data(); }

private:
    /// OK takes Return back when something is chosen; Browse has it while the path is empty.
    void UpdateButtons();
    /// The path field's program as the driver keeps it (a leading ~ expanded); none when the
    /// field is missing or the path too long to keep whole.
    std::optional<std::string> ChosenPath() const;
    void FillApplications();
    void ChooseApplication();
    QStringList RunFileDialog(const QString& folder, const QString& file);

    QPointer<QLineEdit> mPathField;
    QPointer<QPushButton> mOKButton;
    QPointer<QPushButton> mBrowseButton;
    QPointer<QListWidget> mApplicationList;
    QPointer<QLabel> mPathProblem;
    Chooser mChooser;
    bool mFilling = false;
};
