// The four number boxes of a portion dialog: each typed side checked, then stored.
#include "PrefPane/Source/Common/Xonly/OPortionNumberBoxes.h"

#include "PrefPane/Source/Common/Xonly/NumberTextField.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "views/CEventTranslator.h"

#include <QPalette>
#include <algorithm>

OPortionNumberBoxes::OPortionNumberBoxes(QWidget* dialog, const std::vector<std::int32_t>& tags,
                                         Sender send)
    : QObject(dialog), mSend(std::move(send))
{
    for (auto* box : dialog->findChildren<NumberTextField*>())
    {
        const std::int32_t tag = GetTagForObject(box);
        // Only boxes whose tag appears in tags are driven; other number fields of the dialog are
        // left alone.
        if (std::find(tags.begin(), tags.end(), tag) == tags.end())
            continue;
        mBoxes.emplace_back(box);
        // textEdited fires only for the user's typing, not for text the view tree sets, so
        // restoring a box does not trigger a check.
        connect(box, &QLineEdit::textEdited, this, [this, box] { controlTextDidChange(box); });
        connect(box, &QLineEdit::editingFinished, this, [this, box] { EditingFinished(box); });
    }
}

bool OPortionNumberBoxes::Succeeded(std::uint16_t result)
{
    // kErrHandled counts as success just like kNoErr.
    return result == kNoErr || result == kErrHandled;
}

std::int32_t OPortionNumberBoxes::TypedNumber(const NumberTextField* box)
{
    // Text that is not a number, or an empty box, reads as 0 (toInt's failure value), so 0 is what
    // gets checked.
    return box->text().trimmed().toInt();
}

void OPortionNumberBoxes::ShowErrorState(NumberTextField* box, bool error)
{
    if (error)
        box->setErrorState();
    else
        box->clearErrorState();
    if (!error)
        return box->setPalette(QPalette()); // the style's own colours again
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, Qt::red);
    box->setPalette(palette);
}

void OPortionNumberBoxes::controlTextDidChange(NumberTextField* box)
{
    std::int32_t number = TypedNumber(box);
    // kEventCheckOnly asks only whether the number would be taken; nothing is stored while typing.
    const std::uint16_t result =
        mSend(kEventSetValue | kEventCheckOnly, static_cast<std::uint32_t>(GetTagForObject(box)), &number);
    ShowErrorState(box, !Succeeded(result));
}

bool OPortionNumberBoxes::controlTextShouldEndEditing(NumberTextField* box)
{
    std::int32_t number = TypedNumber(box);
    const auto tag = static_cast<std::uint32_t>(GetTagForObject(box));
    if (Succeeded(mSend(kEventSetValue | kEventCheckOnly, tag, &number)))
        return true;
    // The tree shows why and puts the stored side back into the box.
    mSend(kEventSetValue, tag, &number);
    // The error state is cleared because the box now holds the stored side again.
    ShowErrorState(box, false);
    return false;
}

void OPortionNumberBoxes::controlTextDidEndEditing(NumberTextField* box)
{
    std::int32_t number = TypedNumber(box);
    mSend(kEventSetValue, static_cast<std::uint32_t>(GetTagForObject(box)), &number);
    ShowErrorState(box, false);
}

void OPortionNumberBoxes::EditingFinished(NumberTextField* box)
{
    // isModified is false when nothing was typed since the last store, so an edit ending twice, by
    // Return and then by focus loss, is handled once.
    if (!box->isModified())
        return;
    if (!controlTextShouldEndEditing(box))
    {
        // The focus stays in the box, with the stored number selected for typing again.
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return;
    }
    // The flag is cleared before storing, so a second editingFinished from the same edit does
    // nothing.
    box->setModified(false);
    controlTextDidEndEditing(box);
}
