// Superviews: registration, linking and event passing.
#include "views/CSuperView.h"

#include <algorithm>

CSuperView::~CSuperView()
{
    // In registration order, whatever order the vector would destroy its elements in.
    for (ViewRegisterRecord& record : mRegistrations)
        record.view.reset();
}

OSErr16 CSuperView::Init()
{
    return kNoErr;
}

OSErr16 CSuperView::RegisterKolvoView(CKolvoView* view, std::uint32_t linkIndex,
                                      GroupingGetter getter, std::uint32_t getterArg)
{
    // A record without a view would be passed events and links it cannot take.
    if (view == nullptr)
        return kErrMissingPointer;
    mRegistrations.push_back({std::unique_ptr<CKolvoView>(view), linkIndex, getter, getterArg});
    return kNoErr;
}

OSErr16 CSuperView::UnRegisterKolvoView(CKolvoView* view)
{
    const auto found =
        std::find_if(mRegistrations.begin(), mRegistrations.end(),
                     [view](const ViewRegisterRecord& r) { return r.view.get() == view; });
    if (found == mRegistrations.end())
        return kErrNoSuchObject;
    // The caller has the view back: the record lets go of it without destroying it.
    static_cast<void>(found->view.release());
    mRegistrations.erase(found);
    return kNoErr;
}

CKolvoView* CSuperView::GetRegisteredView(EViewID viewID) const
{
    for (const ViewRegisterRecord& record : mRegistrations)
        if (record.view->ViewID() == viewID)
            return record.view.get();
    return nullptr;
}

std::uint32_t CSuperView::GetRegisteredViewCount() const
{
    return static_cast<std::uint32_t>(mRegistrations.size());
}

CKolvoView* CSuperView::GetRegisteredViewAt(std::uint32_t index) const
{
    return index < mRegistrations.size() ? mRegistrations[index].view.get() : nullptr;
}

bool CSuperView::IsViewRegistered(const CKolvoView* view) const
{
    return GetIndexOfView(view) >= 0;
}

std::int32_t CSuperView::GetIndexOfView(const CKolvoView* view) const
{
    for (std::size_t i = 0; i < mRegistrations.size(); ++i)
        if (mRegistrations[i].view.get() == view)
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
    // Indexing, not iterators, and nothing held of the record across the child's calls: a
    // child's link may register further views with this superview.
    for (std::size_t i = 0; i < mRegistrations.size(); ++i)
    {
        CKolvoView* child = mRegistrations[i].view.get();
        const std::uint32_t linkIndex = mRegistrations[i].linkIndex;
        CDataGrouping* childGrouping = GroupingFor(mRegistrations[i]);
        if (child->PreLinkCheck(childGrouping, linkIndex) == kNoErr)
            child->Link(childGrouping, linkIndex);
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
        CKolvoView* child = mRegistrations[i].view.get();
        if (child->ViewID() == viewID)
            child->Link(GroupingFor(mRegistrations[i]), mRegistrations[i].linkIndex);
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
