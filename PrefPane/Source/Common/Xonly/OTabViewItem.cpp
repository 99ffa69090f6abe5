// A tab of a tab view that leaves and rejoins it in identifier order.
#include "PrefPane/Source/Common/Xonly/OTabViewItem.h"

#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "views/EUpdateEvent.h"

#include <QSignalBlocker>

// With page as the QObject parent, the item is destroyed along with its page; the identifier is
// read once, here.
OTabViewItem::OTabViewItem(QTabWidget* tabView, QWidget* page)
    : QObject(page), mTabView(tabView), mPage(page), mIdentifier(GetTagForObject(page))
{
    setObjectName(QStringLiteral("tabItem%1").arg(mIdentifier));
}

void OTabViewItem::RegisterTabsOf(QTabWidget* tabView)
{
    for (int i = 0; i < tabView->count(); ++i)
    {
        QWidget* page = tabView->widget(i);
        const std::int32_t identifier = GetTagForObject(page);
        // Pages whose tag is 0 get no item.
        if (identifier == 0)
            continue;
        auto* item = new OTabViewItem(tabView, page);
        MasterDictionary::masterDictionary().addObject(item, identifier);
    }
}

void OTabViewItem::HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* /*sender*/)
{
    switch (update)
    {
    case kUpdateValue:
        Select();
        break;
    case kUpdateHide:
        Hide();
        break;
    case kUpdateShow:
        Show();
        break;
    default:
        break;
    }
}

void OTabViewItem::Select()
{
    if (mHidden || !mTabView || !mPage)
        return;
    const int index = mTabView->indexOf(mPage);
    if (index < 0)
        return;
    // Blocking signals keeps currentChanged from firing, so a selection made by the tree sends
    // nothing back.
    const QSignalBlocker blocker(mTabView.data());
    mTabView->setCurrentIndex(index);
}

void OTabViewItem::Hide()
{
    if (mHidden || !mTabView || !mPage)
        return;
    const int index = mTabView->indexOf(mPage);
    if (index < 0)
        return;
    // removeTab discards the label, icon and tooltip, so they are kept for Show.
    mLabel = mTabView->tabText(index);
    mIcon = mTabView->tabIcon(index);
    mToolTip = mTabView->tabToolTip(index);
    const QSignalBlocker blocker(mTabView.data());
    // The page stays a hidden child of the tab view until it is shown again.
    mTabView->removeTab(index);
    mHidden = true;
}

void OTabViewItem::Show()
{
    if (!mHidden || !mTabView || !mPage)
        return;
    // With no larger identifier among the tabs, the page goes last. For example, with tabs 10 and
    // 30, identifier 20 stops at i = 1 and goes between them.
    int position = mTabView->count();
    for (int i = 0; i < mTabView->count(); ++i)
    {
        const std::int32_t other = GetTagForObject(mTabView->widget(i));
        // A tab without an identifier gives no order to go by: the item stays out.
        if (other == 0)
            return;
        if (other > mIdentifier)
        {
            position = i;
            break;
        }
    }
    const QSignalBlocker blocker(mTabView.data());
    // The current page is remembered so the insert does not change the selection; an empty tab
    // view gives -1, and then the new tab stays current.
    const int current = mTabView->currentIndex();
    QWidget* currentPage = mTabView->currentWidget();
    const int index = mTabView->insertTab(position, mPage, mIcon, mLabel);
    mTabView->setTabToolTip(index, mToolTip);
    // The tab comes back unselected.
    if (current >= 0 && currentPage != nullptr)
        mTabView->setCurrentWidget(currentPage);
    mHidden = false;
}
