// An item view whose value shows or hides other controls.
#pragma once

#include "values/CDriverData.h"
#include "views/CItemView.h"
#include "views/EUpdateEvent.h"

#include <cstring>
#include <vector>

/// At every update addressed to it, every broadcast and every change by the user, shows its
/// dependents when its value equals mShowValue and hides them otherwise. Its item must be as
/// wide as T.
template <typename T> class CHideDependentsItemView : public CItemView
{
public:
    using CItemView::CItemView;

    OSErr16 Init() override { return CItemView::Init(); }
    OSErr16 EventHandler(SEvent* event) override
    {
        const OSErr16 result = CItemView::EventHandler(event);
        const bool own = event->viewID == mViewID;
        const bool reacts = (own && event->eventID == kEventUpdate) || event->viewID == kViewAll ||
                            (own && event->eventID == kEventSetValue);
        if (mpDriverData == nullptr || !reacts)
            return result;
        if (mpDriverData->ValueSize() != sizeof(T))
            return kErrDoesNotFit;
        T value{};
        if (const OSErr16 err = mpDriverData->GetValue(&value); err != kNoErr)
            return err;
        for (const EViewID dependent : mDependents)
            SendUpdateFor(dependent, value == mShowValue ? kUpdateShow : kUpdateHide);
        return kNoErr;
    }

    /// The views shown or hidden, in order, and the value that shows them; the creator fills
    /// both right after making the view.
    std::vector<EViewID> mDependents;
    T mShowValue{};
};
