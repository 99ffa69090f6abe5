// The upper view: the event-target stack, the tablet tests and the choice of tablet and tools.
// (Making, linking and switching the pages is in CUpperViewPages.cpp, which builds with the
// pages it makes.)
#include "views/CUpperView.h"

#include "model/CDriverObject.h"
#include "model/CMetaTransducer.h"
#include "model/CPuck.h"
#include "model/CStylus.h"
#include "model/CTabletObject.h"
#include "model/UItemAccess.h"
#include "values/CDriverData.h"
#include "views/CTabletChoice.h"
#include "views/EUpdateEvent.h"

namespace
{
// The driver's current-tablet item holds this value when it names no tablet, and GetLastTablet
// then answers -1.
constexpr std::uint16_t kNoCurrentTablet = 0xFFFF;

bool InRange(std::uint16_t model, std::uint16_t first, std::uint16_t last)
{
    return model >= first && model <= last;
}

// The number of tablets to scan. A driver root answers from the tablets its last count left held,
// so its positions line up with HeldSubordinate; any other root is counted afresh.
std::uint32_t HeldTabletCount(CDataGrouping* root)
{
    if (auto* driver = dynamic_cast<CDriverObject*>(root))
        return static_cast<std::uint32_t>(driver->HeldTabletCount());
    return root->GetNumberSubordinate(kSubPrimary);
}
} // namespace

/// The child at position of a grouping's primary list (or of another list) as the grouping holds
/// it now. The root, a tablet and a tool hand out what their last count brought up to date, so
/// that one count serves a whole choice; every other grouping is asked.
CDataGrouping* CUpperView::HeldSubordinate(CDataGrouping* grouping, std::int32_t position,
                                           ESubordinateContainer container)
{
    // A negative position, such as the -1 that GetLastTablet gives for no tablet, yields no child.
    // So TabletAt(root, -1) is null and fails every tablet test.
    if (grouping == nullptr || position < 0)
        return nullptr;
    const auto at = static_cast<std::size_t>(position);
    if (container == kSubPrimary)
    {
        if (auto* root = dynamic_cast<CDriverObject*>(grouping))
            return root->HeldTablet(at);
        // A tablet's position 0 is its function sets, which is asked for below; position p from 1
        // on is its held tool p - 1.
        if (auto* tablet = dynamic_cast<CTabletObject*>(grouping); tablet != nullptr && at > 0)
            return tablet->HeldTool(at - 1);
        if (auto* tool = dynamic_cast<CMetaTransducer*>(grouping))
            return tool->Record(at);
    }
    return grouping->GetSubordinate(static_cast<std::uint32_t>(position), container);
}

CDataGrouping* CUpperView::TabletAt(CDataGrouping* root, std::int32_t position)
{
    return HeldSubordinate(root, position);
}

CUpperView* CUpperView::sInstance = nullptr;

// A push never fails. The view pushed becomes TopEventTarget and takes every event in EventHandler
// until it is popped.
OSErr16 CUpperView::PushNewEventTarget(CKolvoView* view)
{
    mEventTargets.push_back(view);
    return kNoErr;
}

OSErr16 CUpperView::PopEventTarget(CKolvoView*)
{
    if (!mEventTargets.empty())
        mEventTargets.pop_back();
    return kNoErr;
}

std::uint16_t CUpperView::GetTabletModel(CDataGrouping* tablet)
{
    std::uint16_t model = 0;
    // A null tablet and an unreadable item both give 0, which none of the model tests below
    // accept.
    if (tablet == nullptr || UItemAccess::Read(*tablet, kItemTabletModel, model) != kNoErr)
        return 0;
    return model;
}

bool CUpperView::ModelHasTabletTab(std::uint16_t model)
{
    return (model >= 85 && model <= 88) || model == 92 || InRange(model, 270, 279);
}

bool CUpperView::ModelHasPopupTab(std::uint16_t model)
{
    return InRange(model, 80, 89) || InRange(model, 270, 279);
}

bool CUpperView::ModelIsScreenTablet(std::uint16_t model)
{
    return InRange(model, 220, 230) || model == 240;
}

bool CUpperView::ModelIsCompatible(std::uint16_t model)
{
    return InRange(model, 60, 69) || InRange(model, 80, 199) || InRange(model, 220, 231) ||
           model == 240 || model == 265 || model == 270 || InRange(model, 280, 289) ||
           model == 300 || model == 301;
}

bool CUpperView::TabletModelHasTabletTab(CDataGrouping* tablet)
{
    return ModelHasTabletTab(GetTabletModel(tablet));
}

bool CUpperView::TabletModelHasMOTabletTab(CDataGrouping* tablet)
{
    return GetTabletModel(tablet) == 95;
}

bool CUpperView::TabletModelHasPopupTab(CDataGrouping* tablet)
{
    return ModelHasPopupTab(GetTabletModel(tablet));
}

bool CUpperView::IsTabletISD(CDataGrouping* tablet)
{
    return ModelIsScreenTablet(GetTabletModel(tablet));
}

bool CUpperView::IsTabletPeripheralISD(CDataGrouping* tablet)
{
    return GetTabletModel(tablet) == 228;
}

bool CUpperView::IsTabletCompatible(CDataGrouping* tablet)
{
    return tablet != nullptr && ModelIsCompatible(GetTabletModel(tablet));
}

bool CUpperView::IsTabletCalibratable(CDataGrouping* tablet)
{
    // Calibration is judged by the pen found on the shown tablet. With no pen known yet or none
    // found (both negative), there is nothing to test.
    if (mStylusIndex < 0)
        return false;
    // Tablet, then the tool at mStylusIndex, then its record 0, then the first child of that
    // record's mappings list; a missing link anywhere gives null.
    CDataGrouping* mapping =
        HeldSubordinate(HeldSubordinate(HeldSubordinate(tablet, mStylusIndex), 0), 0, kSubMappings);
    if (mapping == nullptr)
        return false;
    CDriverData* item = nullptr;
    if (mapping->GetDriverDataItem(kItemMappingSectionShown, item) != kNoErr || item == nullptr)
        return false;
    // The value must fit this 256-byte buffer and be read without error; its content is not looked
    // at.
    std::uint8_t value[256] = {};
    return item->ValueSize() <= sizeof value && item->GetValue(value) == kNoErr;
}

std::int32_t CUpperView::GetLastTablet(CDataGrouping* root)
{
    if (root == nullptr)
        return -1;
    // An item made just now holds the driver's present value; one made before is polled.
    const bool made = root->GetDriverDataItemFromMap(kItemCurrentTablet) != nullptr;
    CDriverData* item = nullptr;
    if (root->GetDriverDataItem(kItemCurrentTablet, item) != kNoErr || item == nullptr)
        return -1;
    std::int8_t changed = 0;
    if (made)
        item->CheckForUpdate(changed, nullptr);
    std::uint16_t current = kNoCurrentTablet;
    if (item->GetValue(&current) != kNoErr || current == kNoCurrentTablet)
        return -1;
    // The driver names its tablet by driver index; the root may hold fewer tablets than it has
    // indexes (a tablet gone leaves a gap), so the index is looked up, not taken as a position.
    if (auto* driver = dynamic_cast<CDriverObject*>(root))
    {
        // Example: with held tablets of driver index 0, 2 and 3, a current index of 2 gives
        // position 1, and a current index of 1 matches none and gives -1.
        for (std::size_t i = 0; i < driver->HeldTabletCount(); ++i)
            if (driver->HeldTablet(i)->DriverIndex() == current)
                return static_cast<std::int32_t>(i);
        return -1;
    }
    return TabletAt(root, current) != nullptr ? current : -1;
}

OSErr16 CUpperView::GetFirstCompatibleTablet(CDataGrouping* root, std::int32_t& index)
{
    index = -1;
    // Counting the root's tablets also brings up to date the list that HeldSubordinate and
    // HeldTabletCount hand out for the rest of the choice. An empty list shows the notice window
    // and fails.
    if (root == nullptr || root->GetNumberSubordinate(kSubPrimary) == 0)
    {
        SendUpdateFor(kViewNoCompatibleTablet, kUpdateValue);
        return kErrNoTablet;
    }
    const std::int32_t last = GetLastTablet(root);
    // A compatible current tablet is kept without asking; -1 gives no tablet and falls through to
    // the scan.
    if (IsTabletCompatible(TabletAt(root, last)))
    {
        index = last;
        return kNoErr;
    }
    std::int32_t first = -1;
    std::uint32_t compatible = 0;
    std::vector<CTabletChoice::STablet> choices;
    auto* driver = dynamic_cast<CDriverObject*>(root);
    const std::uint32_t count = HeldTabletCount(root);
    for (std::uint32_t i = 0; i < count; ++i)
        if (CDataGrouping* tablet = TabletAt(root, static_cast<std::int32_t>(i));
            IsTabletCompatible(tablet))
        {
            // compatible counts the matches and first keeps the earliest position; each match is
            // also offered as a row of the choice.
            if (compatible++ == 0)
                first = static_cast<std::int32_t>(i);
            // The driver names its tablets by driver index where the root knows them.
            const std::uint16_t driverIndex =
                driver != nullptr && i < driver->HeldTabletCount()
                    ? driver->HeldTablet(i)->DriverIndex()
                    : static_cast<std::uint16_t>(i);
            choices.push_back({tablet, driverIndex});
        }
    // Example: with the tablets at positions 0 and 2 compatible, compatible is 2 and the user
    // chooses; with only position 2 compatible, index is 2 at once.
    if (compatible == 1)
    {
        index = first;
        return kNoErr;
    }
    if (compatible > 1)
    {
        // The select-tablet window returns once the user chose; the choice is the driver's
        // current tablet by then.
        {
            // The choice is active only inside this block. It serves the list view while the
            // window is up and is destroyed before the driver's current tablet is read back.
            const CTabletChoice choice(root, std::move(choices));
            SendUpdateFor(kViewSelectTablet, kUpdateValue);
        }
        // Read fresh, because choosing a row set the driver's current tablet. A choice that leaves
        // no compatible tablet falls through to the notice window.
        const std::int32_t chosen = GetLastTablet(root);
        if (IsTabletCompatible(TabletAt(root, chosen)))
        {
            index = chosen;
            return kNoErr;
        }
    }
    // Reached when no tablet is compatible or the choice gave none. If the notice window answers
    // kErrUseFirstTablet, position 0 is shown when it exists, without testing its model.
    if (SendUpdateFor(kViewNoCompatibleTablet, kUpdateValue) == kErrUseFirstTablet &&
        TabletAt(root, 0) != nullptr)
    {
        index = 0;
        return kNoErr;
    }
    return kErrNoTablet;
}

CDataGrouping* CUpperView::InformationRoot() const
{
    // Falls back to the driver object when nothing is linked, so that the about box and the
    // diagnostics still have a grouping.
    if (Root() != nullptr)
        return Root();
    return GetDriverObject();
}

CDataGrouping* CUpperView::Tablet() const
{
    return TabletAt(Root(), mTabletIndex);
}

CDataGrouping* CUpperView::ToolGrouping(std::int32_t toolIndex) const
{
    return HeldSubordinate(HeldSubordinate(Tablet(), toolIndex), 0);
}

CDataGrouping* CUpperView::CalibrationGrouping() const
{
    return HeldSubordinate(ToolGrouping(mStylusIndex), 0, kSubMappings);
}

CDataGrouping* CUpperView::FunctionSetGrouping() const
{
    // Position 0 of the tablet is its function sets; their first child is what the tablet pages
    // link to.
    return HeldSubordinate(HeldSubordinate(Tablet(), 0), 0);
}

OSErr16 CUpperView::SearchForTransducers(std::int8_t quiet)
{
    // Once both tools are found the search is skipped; otherwise only the positions above
    // mSearchedUpTo are examined.
    if (mStylusIndex >= 0 && mPuckIndex >= 0)
        return kNoErr;
    CDataGrouping* tablet = Tablet();
    const std::uint32_t count = tablet != nullptr ? tablet->GetNumberSubordinate(kSubPrimary) : 0;
    // Position 0 is the function sets; the tools follow it.
    const std::uint32_t last = count > 0 ? count - 1 : 0;
    if (last != mSearchedUpTo)
    {
        for (std::uint32_t p = mSearchedUpTo + 1; p <= last; ++p)
        {
            CDataGrouping* record =
                HeldSubordinate(HeldSubordinate(tablet, static_cast<std::int32_t>(p)), 0);
            // Only the first pen and the first mouse found are kept; a tool that is neither is
            // passed over.
            if (mPuckIndex < 0 && dynamic_cast<CPuck*>(record) != nullptr)
            {
                mPuckIndex = static_cast<std::int32_t>(p);
                if (!quiet)
                    SendUpdateFor(kTabMouse, kUpdateShow);
            }
            if (mStylusIndex < 0 && dynamic_cast<CStylus*>(record) != nullptr)
            {
                mStylusIndex = static_cast<std::int32_t>(p);
                if (!quiet)
                    SendUpdateFor(kTabPen, kUpdateShow);
            }
        }
        mSearchedUpTo = last;
    }
    // A tool still unknown after the search has its tab hidden, even when quiet, and then becomes
    // kToolNone so the hide is sent once. kToolNone is still negative, so a later search can still
    // find the tool.
    if (mStylusIndex == kToolNotKnown)
    {
        SendUpdateFor(kTabPen, kUpdateHide);
        mStylusIndex = kToolNone;
    }
    if (mPuckIndex == kToolNotKnown)
    {
        SendUpdateFor(kTabMouse, kUpdateHide);
        mPuckIndex = kToolNone;
    }
    return kNoErr;
}

OSErr16 CUpperView::RemoveAndHideViewIDFromSuperView(EViewID viewID, CSuperView* superview)
{
    if (superview == nullptr)
        return kNoErr;
    CKolvoView* view = superview->GetRegisteredView(viewID);
    if (view == nullptr)
        return kNoErr;
    // Unregistered before it is deleted, so the superview keeps no pointer to the freed view.
    superview->UnRegisterKolvoView(view);
    delete view;
    return SendUpdateFor(viewID, kUpdateHide);
}
