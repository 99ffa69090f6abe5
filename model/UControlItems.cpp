// The tablet model and the mode-5 controls settings of the control containers.
#include "model/UControlItems.h"

#include "model/CDataGrouping.h"

OSErr16 UControlItems::BuildTabletModel(const CDataKey& key, int segmentsBelowTablet,
                                        CDriverData*& out)
{
    // Climbs from the caller's path to the tablet's by dropping its last segmentsBelowTablet
    // segments. For example, TControlArea passes 3 (controls, area, kind), so an area path of
    // depth 5 becomes the tablet's path of depth 2, where parameter 124 is read as 16 bits.
    CDataKey tablet(key);
    for (int i = 0; i < segmentsBelowTablet; ++i)
        tablet.RemoveKey();
    return CDataGrouping::BuildDDObject(out, tablet, 124, kTypeShort, kBehaviourLive);
}

OSErr16 UControlItems::BuildControlsSetting(EDriverDataItem item, const CDataKey& key,
                                            CDriverData*& out)
{
    out = nullptr;
    EParameterIdentifier parameter = 0;
    std::uint32_t selector = 0;
    // Maps each number to its parameter and selector: 205 gives 250 with selector 0, 206 gives 249
    // with selector 10, and 207 gives 249 with selector 11.
    switch (item)
    {
    case kItemControlsParam250:
        parameter = 250;
        break;
    case kItemControlsParam249Sel10:
        parameter = 249;
        selector = 10;
        break;
    case kItemControlsParam249Sel11:
        parameter = 249;
        selector = 11;
        break;
    default:
        // Any other number returns 0 with out still none.
        return kNoErr;
    }
    CDataKey settings(key);
    // Swaps the last segment for the mode-5 controls segment (23, 0), so all three settings are
    // read from that sibling path.
    settings.RemoveKey().AddKey(23, 0, kAddrMode5);
    return CDataGrouping::BuildDDObject(out, settings, parameter, kTypeShort, kBehaviourLive,
                                        selector);
}
