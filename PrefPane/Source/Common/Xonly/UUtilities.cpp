// Small services of the window layer: the Option key, the host's Ink service.
#include "PrefPane/Source/Common/Xonly/UUtilities.h"

#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "link/CMacOSXDriverInterface.h"
#include "platform/messageport/CRemoteMessagePort.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace
{
/// The text of a key; false when the string tables do not have it. Texts that may read as
/// their key (the button titles) are taken as they come.
bool Localized(const char* key, QString& text, bool mayBeTheKey = false)
{
    const QString name = QString::fromLatin1(key);
    text = OUiLoader::LocalizedText(name);
    return !text.isEmpty() && (mayBeTheKey || text != name);
}

/// The diagnostic log of the pane: it keeps nothing.
void DiagnosticLog(const char* /*line*/) {}
} // namespace

bool UUtilities::IsOptionKeyDown()
{
    return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
}

int UUtilities::CheckForInking(QWidget* parent, std::function<void(int answer)> answered)
{
    if (CRemoteMessagePort::Open(kInkPortName, CMacOSXDriverInterface::kSendTimeout,
                                 CMacOSXDriverInterface::kReceiveTimeout))
        return 1;
    QString title;
    QString message;
    QString yes;
    QString no;
    QString cancel;
    if (!Localized("Ink off title", title) || !Localized("Ink off message", message) ||
        !Localized("Yes", yes, true) || !Localized("No", no, true) ||
        !Localized("Cancel", cancel, true))
        return 1;
    // The caller goes on with the function whatever the answer: the question does not hold up
    // the pane, it is answered while the pane goes on.
    auto* alert = new QMessageBox(QMessageBox::Question, title, message, QMessageBox::NoButton,
                                  parent);
    alert->setObjectName(QStringLiteral("mInkAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    QPushButton* yesButton = alert->addButton(yes, QMessageBox::YesRole);
    QPushButton* noButton = alert->addButton(no, QMessageBox::NoRole);
    QPushButton* cancelButton = alert->addButton(cancel, QMessageBox::RejectRole);
    alert->setDefaultButton(yesButton);
    alert->setEscapeButton(cancelButton);
    QObject::connect(alert, &QMessageBox::finished, alert,
                     [alert, yesButton, noButton, answered = std::move(answered)]
                     {
                         int answer = 1;
                         if (alert->clickedButton() == noButton)
                             answer = 0;
                         else if (alert->clickedButton() == yesButton)
                             // The service's settings have no pane of their own on this desktop.
                             DiagnosticLog("Launch Ink Failed: FSFindFolder returned -43\n");
                         if (answered)
                             answered(answer);
                     });
    alert->open();
    return 0;
}
