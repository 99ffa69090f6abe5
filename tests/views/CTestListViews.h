// Lists for tests and benchmarks over the real groupings: the tablets of the driver root and the
// entries of a pop-up menu, each row showing a few of its subordinate's items.
#pragma once

#include "model/CPopupItem.h"
#include "values/MetaString.h"
#include "views/CItemView.h"
#include "views/CListSuperView.h"

#include <cstring>
#include <span>
#include <vector>

enum : EViewID
{
    kTabletListView = 1172,
    kTabletRowView = 1173,
    kTabletNameView = 1174,
    kTabletModelView = 1175,
    kPopupListView = 1505,
    kPopupRowView = 1506,
    kPopupKindView = 1509,
    kPopupTitleView = 1510,
};

/// What the rows of one kind of list show.
struct STestRowSpec
{
    struct SItemView
    {
        EViewID view;
        EDriverDataItem item;
        EDataType type;
    };
    std::span<const SItemView> itemViews;
    EViewID titleView;    ///< answers sub-data 101
    EViewID valueView;    ///< answers sub-data 103
    bool titleIsMeta;     ///< the title item holds a meta string
    bool movesPopupEntry; ///< a move is made in the driver's pop-up menu
};

inline constexpr STestRowSpec::SItemView kTabletRowViews[] = {
    {kTabletNameView, kItemTabletName, kTypeFlatString},
    {kTabletModelView, kItemTabletModel, kTypeShort},
};
inline constexpr STestRowSpec kTabletRows{kTabletRowViews, kTabletNameView, kTabletModelView, false,
                                          false};

inline constexpr STestRowSpec::SItemView kPopupRowViews[] = {
    {kPopupKindView, kItemPopupKind, kTypeLong},
    {kPopupTitleView, kItemPopupTitle, kTypeMetaString},
};
inline constexpr STestRowSpec kPopupRows{kPopupRowViews, kPopupTitleView, kPopupKindView, true,
                                         true};

/// A row: the item views of its layout on its subordinate; the title and value from two of them.
/// Every move it is asked for is logged, and for pop-up entries made in the driver.
class CTestRow : public CListSuperView
{
public:
    CTestRow(EViewID viewID, const STestRowSpec& layout, std::vector<std::int32_t>& moves)
        : CListSuperView(viewID), mSpec(layout), mMoves(moves)
    {
    }

    CListSuperView* CreateListView() override { return nullptr; }
    OSErr16 InitDataItems() override
    {
        CListSuperView::InitDataItems();
        for (const STestRowSpec::SItemView& itemView : mSpec.itemViews)
            RegisterKolvoView(new CItemView(itemView.view, itemView.item, itemView.type));
        return kNoErr;
    }
    OSErr16 GetItemData(EItemSubdata subdata, void* out) override
    {
        switch (subdata)
        {
        case kSubdataSelection:
            return CListSuperView::GetItemData(subdata, out);
        case kSubdataTitle:
            if (mSpec.titleIsMeta)
            {
                SMetaChar meta[kMetaStringLength] = {};
                const OSErr16 result = Read(mSpec.titleView, meta);
                MetaStringIntoCharString(meta, static_cast<char*>(out));
                return result;
            }
            return Read(mSpec.titleView, out);
        case kSubdataValue:
            return Read(mSpec.valueView, out);
        default:
            return kErrMalformed;
        }
    }
    OSErr16 MoveChildData(std::int32_t newIndex) override
    {
        mMoves.push_back(newIndex);
        if (!mSpec.movesPopupEntry || mpLinkedGrouping == nullptr)
            return kNoErr;
        return static_cast<CPopupItem*>(mpLinkedGrouping)->MoveDataToPos(newIndex);
    }

private:
    /// A get-value event for one of the row's item views, sent to the row itself.
    OSErr16 Read(EViewID view, void* out)
    {
        SEvent get{kEventGetValue, view, out};
        return EventHandler(&get);
    }

    const STestRowSpec& mSpec;
    std::vector<std::int32_t>& mMoves;
};

/// A list whose rows follow a layout, logging the moves its rows are asked for.
class CTestList : public CListSuperView
{
public:
    CTestList(EViewID viewID, EViewID rowViewID, const STestRowSpec& layout)
        : CListSuperView(viewID), mSpec(layout)
    {
        mRowViewID = rowViewID;
    }

    CListSuperView* CreateListView() override
    {
        if (failRows)
            return nullptr;
        return new CTestRow(mRowViewID, mSpec, moves);
    }
    OSErr16 DialogResult(SEvent* event) override
    {
        dialogResults.push_back(*event);
        return kNoErr;
    }

    std::vector<std::int32_t> moves;
    std::vector<SEvent> dialogResults;
    /// While set, no row can be made.
    bool failRows = false;

private:
    const STestRowSpec& mSpec;
};
