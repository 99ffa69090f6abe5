// A tab of a tab view that leaves and rejoins it in identifier order.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <cstdint>

/// Stands for one page of a QTabWidget whose "tag" is its tab identifier. Value selects the
/// tab; hide takes it out of its tab view, remembering which; show puts it back before the
/// first tab with a larger identifier. Selection by the view tree does not count as the user's:
/// it sends nothing back.
class OTabViewItem : public QObject, public OTranslatorEventHandler
{
    Q_OBJECT
public:
    /// page must be a page of tabView; the item is a child of page.
    OTabViewItem(QTabWidget* tabView, QWidget* page);

    std::int32_t identifier() const { return mIdentifier; }
    QWidget* page() const { return mPage.data(); }
    QTabWidget* tabView() const { return mTabView.data(); }
    bool isHidden() const { return mHidden; }

    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

    /// Makes an item for every page of tabView that carries an identifier and registers it in
    /// the master dictionary under that identifier.
    static void RegisterTabsOf(QTabWidget* tabView);

private:
    void Select();
    void Hide();
    void Show();

    QPointer<QTabWidget> mTabView;
    QPointer<QWidget> mPage;
    std::int32_t mIdentifier;
    QString mLabel;
    QIcon mIcon;
    QString mToolTip;
    bool mHidden = false;
};
