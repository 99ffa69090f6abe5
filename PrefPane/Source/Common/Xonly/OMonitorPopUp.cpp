// The monitor chooser of the calibration page.
#include "PrefPane/Source/Common/Xonly/OMonitorPopUp.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "views/CEventTranslator.h"
#include "views/EUpdateEvent.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <cstring>

namespace
{
/// The request a menu-like view takes: a word, a kind and a pointer.
struct SMenuRecord
{
    // Carries an index in, or a count or display number out, depending on the request.
    std::uint32_t word = 0;
    std::uint32_t kind = 0;
    // For a child request, the display number comes back carried as a pointer; for a title
    // request, it is the buffer to fill.
    void* pointer = nullptr;
};

constexpr std::uint32_t kKindTitle = 101;
constexpr std::size_t kTitleSize = 256;

std::uint16_t Ask(std::int32_t tag, std::uint32_t event, SMenuRecord& request)
{
    CEventTranslator* translator = CEventTranslator::Instance();
    // A missing translator or a tag of 0 or below asks nothing and fails, so a pop-up without
    // listTag is never rebuilt.
    if (translator == nullptr || tag <= 0)
        return kErrGeneric;
    return translator->EventHandler(event, static_cast<std::uint32_t>(tag), &request);
}
} // namespace

OMonitorPopUp::OMonitorPopUp(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

std::int32_t OMonitorPopUp::ListTag() const
{
    // A missing property converts to 0, which Ask refuses.
    return property("listTag").toInt();
}

void OMonitorPopUp::showPopup()
{
    // The displays as the driver has them now, before the user chooses among them.
    Rebuild();
    QComboBox::showPopup();
}

void OMonitorPopUp::ConnectStartButton()
{
    // Tried at every event until the button is found, then connected once.
    if (mStartButton)
        return;
    const QString name = property("startButton").toString();
    if (name.isEmpty() || window() == nullptr)
        return;
    mStartButton = window()->findChild<QAbstractButton*>(name);
    if (mStartButton)
        connect(mStartButton.data(), &QAbstractButton::clicked, this,
                [this]
                {
                    // With no item chosen, the button sends nothing.
                    if (currentIndex() >= 0)
                        OControlAdapters::SendAction(this);
                });
}

void OMonitorPopUp::Rebuild()
{
    const std::int32_t list = ListTag();
    SMenuRecord count;
    // If the count cannot be read, the old items stay as they were.
    if (Ask(list, kEventGetChildCount, count) != kNoErr)
        return;
    // No index-change signals are emitted while the items are replaced.
    const QSignalBlocker blocker(this);
    clear();
    for (std::uint32_t i = 0; i < count.word; ++i)
    {
        SMenuRecord entry{i, 0, nullptr};
        if (Ask(list, kEventGetChild, entry) != kNoErr)
            continue;
        // Each item's data is this number, and the tree's value is matched against it below.
        const auto number =
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(entry.pointer));
        char title[kTitleSize] = {};
        SMenuRecord name{number, kKindTitle, title};
        Ask(list, kEventGetValue, name);
        // The last byte is forced to zero so strlen stops within the buffer, whatever the reply
        // wrote.
        title[sizeof title - 1] = '\0';
        addItem(QString::fromUtf8(title, static_cast<qsizetype>(std::strlen(title))),
                static_cast<int>(number));
    }
    const int index = findData(OControlAdapters::AskForInt(this));
    // Selects the tree's monitor when it is listed, otherwise the first item, or nothing when the
    // list is empty.
    setCurrentIndex(index >= 0 ? index : (count.word > 0 ? 0 : -1));
}

void OMonitorPopUp::HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* /*sender*/)
{
    ConnectStartButton();
    switch (update)
    {
    case kUpdateValue:
        Rebuild();
        break;
    case kUpdateHide:
    case kUpdateShow:
    case kUpdateDisable:
        OControlAdapters::HandleVisibility(this, update, true);
        // The start button is enabled exactly when the pop-up is.
        if (mStartButton)
            mStartButton->setEnabled(isEnabled());
        break;
    default:
        break;
    }
}
