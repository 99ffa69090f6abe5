// A pop-up menu whose entries come from a list view.
#include "PrefPane/Source/Common/Xonly/OPopUpButtonList.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "link/CStringManager.h"
#include "views/CEventTranslator.h"
#include "views/EUpdateEvent.h"

#include <QSignalBlocker>
#include <QStringDecoder>
#include <cstring>

namespace
{
// Addresses the list view by the control's own tag.
std::uint16_t Ask(const QObject* control, std::uint32_t event, SListRequest& request)
{
    CEventTranslator* translator = CEventTranslator::Instance();
    if (translator == nullptr)
        return kErrGeneric;
    return translator->EventHandler(event, static_cast<std::uint32_t>(GetTagForObject(control)),
                                    &request);
}
} // namespace

// Tries strict UTF-8 first. A title that is not valid UTF-8 is read as Shift_JIS where Qt has that
// codec, and otherwise decoded as UTF-8 with replacement characters.
QString OPopUpButtonList::TitleText(const char* text)
{
    const QByteArray bytes(text, static_cast<qsizetype>(std::strlen(text)));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString title = utf8.decode(bytes);
    if (!utf8.hasError())
        return title;
    QStringDecoder japanese("Shift_JIS");
    if (japanese.isValid())
        return japanese.decode(bytes);
    return QString::fromUtf8(bytes);
}

void OPopUpButtonList::Rebuild()
{
    std::uint32_t rebuild = 0;
    // The view first says whether the entries changed; a zero flag keeps the present items and
    // skips the rest.
    SListRequest ask = SListRequest::ChildData(nullptr, kSubdataRebuild, &rebuild);
    Ask(this, kEventGetValue, ask);
    if (rebuild == 0)
        return;
    // No index-change signals are emitted while the items are replaced.
    const QSignalBlocker blocker(this);
    clear();
    SListRequest count = SListRequest::ChildCount();
    // count.word2 bounds the loop below as the number of children.
    Ask(this, kEventGetChildCount, count);
    for (std::uintptr_t i = 0; i < count.word2; ++i)
    {
        SListRequest child = SListRequest::Child(nullptr, static_cast<std::uint32_t>(i));
        // A failed request or a null child pointer is skipped.
        if (Ask(this, kEventGetChild, child) != kNoErr || child.word3 == 0)
            continue;
        char title[kListTextSize] = {};
        SListRequest titleRequest =
            SListRequest::ChildData(SListRequest::Pointer(child.word3), kSubdataTitle, title);
        Ask(this, kEventGetValue, titleRequest);
        // Forced end, so TitleText's strlen stays inside the buffer.
        title[sizeof title - 1] = '\0';
        // The child pointer is kept as the item's data, which is the key SelectCurrent matches.
        addItem(TitleText(title), QVariant::fromValue(static_cast<qulonglong>(child.word3)));
    }
}

void OPopUpButtonList::SelectCurrent()
{
    std::uintptr_t selected = 0;
    SListRequest request = SListRequest::ChildData(nullptr, kSubdataSelection, &selected);
    Ask(this, kEventGetValue, request);
    const QSignalBlocker blocker(this);
    // A selection not among the items leaves the current index unchanged.
    const int index = findData(QVariant::fromValue(static_cast<qulonglong>(selected)));
    if (index >= 0)
        setCurrentIndex(index);
}

void OPopUpButtonList::HandleEventFromTranslator(std::int32_t update,
                                                 OTabletPrefPaneBase* /*sender*/)
{
    switch (update)
    {
    case kUpdateValue:
        // Rebuild comes first so the selection is matched against the new items.
        Rebuild();
        SelectCurrent();
        break;
    case kUpdateHide:
        // A hiding target (the row with the pop-up's label) goes with it.
        OControlAdapters::SetShown(this, false);
        break;
    case kUpdateShow:
        // Showing chooses nothing: the entry the view holds is selected by the value update.
        OControlAdapters::SetShown(this, true);
        // Shown and enabled again, undoing an earlier hide or disable.
        setVisible(true);
        setEnabled(true);
        break;
    case kUpdateDisable:
        // Disabling leaves the pop-up visible.
        setEnabled(false);
        break;
    default:
        break;
    }
}
