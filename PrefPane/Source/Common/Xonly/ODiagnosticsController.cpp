// The diagnostics window: live readings of a tablet and its tool.
#include "PrefPane/Source/Common/Xonly/ODiagnosticsController.h"

#include "PrefPane/Source/Common/Xonly/OPopUpButtonList.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"

#include "model/CKolvoControlPanel.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

ODiagnosticsController::ODiagnosticsController(std::unique_ptr<QDialog> window, std::int32_t tag)
    : OKolvoWindowController(std::move(window), tag)
{
    for (auto* popup : OKolvoWindowController::window()->findChildren<OPopUpButtonList*>())
        if (GetTagForObject(popup) == kTabletPopupTag)
            mTabletPopup = popup;
    // The readings arrive after the window is laid out: room for the longest of them (16
    // binary digits of buttons and switches) from the start, at any font and scale, so that
    // none is cut off and the window does not jump.
    for (auto* value : OKolvoWindowController::window()->findChildren<QLabel*>())
        if (value->textInteractionFlags().testFlag(Qt::TextSelectableByMouse))
            value->setMinimumWidth(
                std::max(value->minimumWidth(),
                         QFontMetrics(value->font()).horizontalAdvance(QString(17, u'0'))));
}

void ODiagnosticsController::initialWindowSetup()
{
    // A Qt timer fires while a control is being held too: the readings keep following the pen.
    OKolvoWindowController::initialWindowSetup();
    mRefreshTimer->setInterval(kDiagnosticsRefreshIntervalMs);
    connect(mRefreshTimer.get(), &QTimer::timeout, this,
            [this]
            {
                // The window in front changes at the user's pace: a few times a second is
                // enough, and the readings keep their pace.
                if (++mRefreshCount % kFrontApplicationEvery == 0)
                    ShowFrontApplication();
            });
    ShowFrontApplication();
    mRefreshTimer->start();
}

void ODiagnosticsController::ShowFrontApplication()
{
    auto* shown = window()->findChild<QLabel*>(QStringLiteral("mFrontApplication"));
    if (shown == nullptr)
        return;
    std::string name;
    bool follows = false;
    // A driver that does not tell it has no line for it.
    const bool told = CKolvoControlPanel::FrontApplication(name, follows) == kNoErr;
    shown->setVisible(told);
    if (!told)
        return;
    const QString text =
        !follows ? OUiLoader::LocalizedText(QStringLiteral("Front application untold"))
        : name.empty()
            ? OUiLoader::LocalizedText(QStringLiteral("Front application all"))
            : OUiLoader::LocalizedText(QStringLiteral("Front application named"))
                  .arg(QString::fromStdString(name));
    if (shown->text() != text)
        shown->setText(text);
}
