// The entry of a pop-up for a value that none of its entries stands for.
#include "PrefPane/Source/Common/Xonly/UUnlistedValue.h"

#include "PrefPane/Source/Common/Xonly/OUiLoader.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace
{
/// The item role that marks the unlisted entry.
constexpr int kUnlistedRole = Qt::UserRole + 64;
} // namespace

QString UUnlistedValue::Title(qint64 value)
{
    return OUiLoader::LocalizedText(QStringLiteral("Other (%1)")).arg(value);
}

bool UUnlistedValue::IsUnlisted(const QComboBox* popup, int index)
{
    // The bounds check makes any index outside the list false, including -1, the index used for an
    // empty pop-up.
    return index >= 0 && index < popup->count() && popup->itemData(index, kUnlistedRole).toBool();
}

void UUnlistedValue::Remove(QComboBox* popup)
{
    // Removal runs backward so that indexes still to visit do not shift; the blocker keeps the
    // removals from sending index-change signals.
    const QSignalBlocker blocker(popup);
    for (int i = popup->count() - 1; i >= 0; --i)
        if (IsUnlisted(popup, i))
            popup->removeItem(i);
}

void UUnlistedValue::Select(QComboBox* popup, qint64 value)
{
    const QSignalBlocker blocker(popup);
    for (int i = 0; i < popup->count(); ++i)
    {
        bool ok = false;
        // ok must be true, so item data that is not a number cannot match a value of 0.
        if (!IsUnlisted(popup, i) && popup->itemData(i).toLongLong(&ok) == value && ok)
        {
            popup->setCurrentIndex(i);
            Remove(popup);
            return;
        }
    }
    const int last = popup->count() - 1;
    // When the last entry is already the unlisted entry for this value, it is reselected without
    // being rebuilt.
    if (IsUnlisted(popup, last) && popup->itemData(last).toLongLong() == value)
    {
        popup->setCurrentIndex(last);
        return;
    }
    // Any unlisted entry for another value is removed before the new one is appended and marked.
    Remove(popup);
    popup->addItem(Title(value), QVariant::fromValue(value));
    popup->setItemData(popup->count() - 1, true, kUnlistedRole);
    popup->setCurrentIndex(popup->count() - 1);
}
