// A view bound to one driver data item.
#pragma once

#include "model/EDriverDataItem.h"
#include "values/EDataType.h"
#include "views/CKolvoView.h"

#include <memory>

class CDriverData;

/// Shows one data item of its linked grouping: reads and changes it on events addressed to its
/// view ID, polls it on updates, and derives its visibility from failures and a compare value.
class CItemView : public CKolvoView
{
public:
    CItemView(EViewID viewID, EDriverDataItem dataItem, EDataType dataType);
    ~CItemView() override;

    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 PassiveEventHandler(SEvent* event) override;
    OSErr16 PreLinkCheck(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Unlink() override;
    OSErr16 SetVisibility(VisibilityState state) override;

    virtual OSErr16 Init();
    /// Sets the bytes the current value is compared with. The buffers (and the style) are made
    /// when there are none or the size changes; a null value with another size removes them.
    virtual OSErr16 SetCompareValue(const void* value, std::uint8_t size, ECompareStyle style);
    virtual OSErr16 SetFailureAndCompareVisibility(VisibilityState failure,
                                                   VisibilityState compare);
    /// Stores state and returns the update it calls for, sending nothing.
    virtual OSErr16 PassiveSetVisibility(VisibilityState state);

    /// Whether the compare state holds for the current value.
    bool CheckCompareState();

    EDriverDataItem DataItem() const { return mDataItem; }
    CDriverData* DriverData() const { return mpDriverData; }
    EDataType DataType() const { return mDataType; }

protected:
    /// The update step: polls the item and works out what to send.
    OSErr16 HandleUpdate(const SEvent& event);
    OSErr16 HandleGetValue(void* out);
    OSErr16 HandleSetValue(const void* in);

    EDriverDataItem mDataItem;
    CDriverData* mpDriverData = nullptr;
    std::uint8_t mNeedsRefresh = 1;
    std::uint8_t mCompareSize = 0;
    std::unique_ptr<std::uint8_t[]> mpCompareValue;
    std::unique_ptr<std::uint8_t[]> mpCurrentValue;
    EDataType mDataType;
    ECompareStyle mCompareStyle = kCompareExcludeEqual;
    VisibilityState mFailureVisibility = kVisibilityHidden;
    VisibilityState mCompareVisibility = kVisibilityDisabled;
};
