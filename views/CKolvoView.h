// The abstract base of every view.
#pragma once

#include "link/ResultCodes.h"
#include "views/SEvent.h"
#include "views/VisibilityState.h"

#include <cstdint>

class CDataGrouping;

/// A numbered node of the view tree, linked to a data grouping, that takes events and sends
/// updates to the control with its number.
class CKolvoView
{
public:
    /// The link index that means "the grouping itself" rather than one of its subordinates.
    static constexpr std::uint32_t kLinkSelf = 0xFFFFFFFF;

    explicit CKolvoView(EViewID viewID) : mViewID(viewID) {}
    virtual ~CKolvoView() = default;
    CKolvoView(const CKolvoView&) = delete;
    CKolvoView& operator=(const CKolvoView&) = delete;

    virtual OSErr16 EventHandler(SEvent* event) = 0;
    virtual OSErr16 PassiveEventHandler(SEvent* event) = 0;
    virtual OSErr16 PreLinkCheck(CDataGrouping* grouping, std::uint32_t index) = 0;
    virtual OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) = 0;
    virtual OSErr16 Unlink() = 0;
    virtual OSErr16 SetVisibility(VisibilityState state) = 0;

    EViewID ViewID() const { return mViewID; }
    VisibilityState Visibility() const { return mVisibility; }

protected:
    /// Sends update for this view through the event translator, if there is one.
    void SendUpdate(std::uint32_t update) const;
    /// Sends update for the control, window or tab viewID: the translator's answer, or 65535
    /// when there is no translator.
    static OSErr16 SendUpdateFor(EViewID viewID, std::uint32_t update);
    /// The subordinate index of container 0 of grouping, or grouping itself for kLinkSelf.
    static CDataGrouping* ResolveLinkIndex(CDataGrouping* grouping, std::uint32_t index);

    EViewID mViewID;
    VisibilityState mVisibility = kVisibilityUnknown;
};
