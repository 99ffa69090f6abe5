// Superviews: registration, linking and event passing.
#include "views/CSuperView.h"

#include <algorithm>

CSuperView::~CSuperView()
{
    for (ViewRegisterRecord& record : mRegistrations)
        delete record.view;
}

OSErr16 CSuperView::Init()
{
    return kNoErr;
}

OSErr16 CSuperView::RegisterKolvoView(CKolvoView* view, std::uint32_t linkIndex,
                                      GroupingGetter getter, std::uint32_t getterArg)
{
    mRegistrations.push_back({view, linkIndex, getter, getterArg});
    return kNoErr;
}

OSErr16 CSuperView::UnRegisterKolvoView(CKolvoView* view)
{
    const auto found = std::find_if(mRegistrations.begin(), mRegistrations.end(),
                                    [view](const ViewRegisterRecord& r) { return r.view == view; });
    if (found == mRegistrations.end())
        return kErrNoSuchObject;
    mRegistrations.erase(found);
    return kNoErr;
}

CKolvoView* CSuperView::GetRegisteredView(EViewID viewID) const
{
    for (const ViewRegisterRecord& record : mRegistrations)
        if (record.view->ViewID() == viewID)
            return record.view;
    return nullptr;
}

std::uint32_t CSuperView::GetRegisteredViewCount() const
{
    return static_cast<std::uint32_t>(mRegistrations.size());
}

CKolvoView* CSuperView::GetRegisteredViewAt(std::uint32_t index) const
{
    return index < mRegistrations.size() ? mRegistrations[index].view : nullptr;
}

bool CSuperView::IsViewRegistered(const CKolvoView* view) const
{
    return GetIndexOfView(view) >= 0;
}

std::int32_t CSuperView::GetIndexOfView(const CKolvoView* view) const
{
    for (std::size_t i = 0; i < mRegistrations.size(); ++i)
        if (mRegistrations[i].view == view)
            return static_cast<std::int32_t>(i);
    return -1;
}

CDataGrouping* CSuperView::GroupingFor(const ViewRegisterRecord& record) const
{
    // A getter chooses from the linked grouping; without one there is nothing to choose from,
    // and getters are not asked to cope with none.
    if (record.groupingGetter == nullptr || mpLinkedGrouping == nullptr)
        return mpLinkedGrouping;
    return record.groupingGetter(mpLinkedGrouping, record.getterArg);
}

OSErr16 CSuperView::PreLinkCheck(CDataGrouping* grouping, std::uint32_t index)
{
    CDataGrouping* resolved = ResolveLinkIndex(grouping, index);
    SetVisibility(resolved != nullptr ? kVisibilityShown : kVisibilityHidden);
    return resolved != nullptr ? kNoErr : kErrNotFound;
}

OSErr16 CSuperView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    mpLinkedGrouping = ResolveLinkIndex(grouping, index);
    // Indexing, not iterators: a child's link may register further views with this superview.
    for (std::size_t i = 0; i < mRegistrations.size(); ++i)
    {
        const ViewRegisterRecord record = mRegistrations[i];
        CDataGrouping* childGrouping = GroupingFor(record);
        if (record.view->PreLinkCheck(childGrouping, record.linkIndex) == kNoErr)
            record.view->Link(childGrouping, record.linkIndex);
    }
    return kNoErr;
}

OSErr16 CSuperView::Unlink()
{
    for (std::size_t i = 0; i < mRegistrations.size(); ++i)
        mRegistrations[i].view->Unlink();
    mpLinkedGrouping = nullptr;
    return kNoErr;
}

OSErr16 CSuperView::RelinkSuperview()
{
    CDataGrouping* grouping = mpLinkedGrouping;
    Unlink();
    return Link(grouping, kLinkSelf);
}

OSErr16 CSuperView::LinkRegisterView(EViewID viewID)
{
    if (mpLinkedGrouping == nullptr)
        return kNoErr;
    for (std::size_t i = 0; i < mRegistrations.size(); ++i)
    {
        const ViewRegisterRecord record = mRegistrations[i];
        if (record.view->ViewID() == viewID)
            record.view->Link(GroupingFor(record), record.linkIndex);
    }
    return kNoErr;
}

OSErr16 CSuperView::EventHandler(SEvent* event)
{
    for (std::size_t i = 0; i < mRegistrations.size(); ++i)
        if (mRegistrations[i].view->EventHandler(event) == kErrHandled)
            return kErrHandled;
    return kNoErr;
}

OSErr16 CSuperView::PassiveEventHandler(SEvent* event)
{
    std::uint16_t accumulated = 0;
    for (std::size_t i = 0; i < mRegistrations.size(); ++i)
    {
        const OSErr16 result = mRegistrations[i].view->PassiveEventHandler(event);
        if ((result & kPassiveErrorMask) != 0)
            return result;
        accumulated |= result;
        if ((accumulated & kPassiveHandled) != 0)
            break;
    }
    return accumulated;
}

OSErr16 CSuperView::SetVisibility(VisibilityState state)
{
    if (state == mVisibility)
        return kNoErr;
    mVisibility = state;
    if (state != kVisibilityUnknown)
        SendUpdate(state + 1); // hidden, shown, disabled -> updates 1, 2, 3
    return kNoErr;
}
