// A group of radio buttons that stands for one value.
#include "PrefPane/Source/Common/Xonly/ZelMatrix.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "views/EUpdateEvent.h"

#include <QSignalBlocker>
#include <QVariant>

// findChildren searches recursively, so radio buttons nested deeper count too; buttons without a
// cellTag are left out.
std::vector<QRadioButton*> ZelMatrix::cells() const
{
    std::vector<QRadioButton*> found;
    for (QRadioButton* cell : findChildren<QRadioButton*>())
        if (cell->property("cellTag").isValid())
            found.push_back(cell);
    return found;
}

std::int32_t ZelMatrix::selectedCellTag() const
{
    // The first checked cell wins; 0 is also returned for a cell tagged 0, so the two cases look
    // the same.
    for (QRadioButton* cell : cells())
        if (cell->isChecked())
            return cell->property("cellTag").toInt();
    return 0;
}

bool ZelMatrix::selectCellWithTag(std::int32_t value)
{
    for (QRadioButton* cell : cells())
        if (cell->property("cellTag").toInt() == value)
        {
            // Only this cell's signals are blocked.
            const QSignalBlocker blocker(cell);
            cell->setChecked(true);
            return true;
        }
    return false;
}

QWidget* ZelMatrix::hidingTarget() const
{
    // The target is kept as a dynamic property; the result is null when it is unset or does not
    // hold a widget.
    return qvariant_cast<QWidget*>(property("hidingTargetWidget"));
}

void ZelMatrix::setHidingTarget(QWidget* target)
{
    setProperty("hidingTargetWidget", QVariant::fromValue(target));
}

void ZelMatrix::HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* /*sender*/)
{
    // A value that no cell carries leaves the selection as it was.
    if (update == kUpdateValue)
        selectCellWithTag(OControlAdapters::AskForInt(this));
    else
        OControlAdapters::HandleVisibility(this, update);
}
