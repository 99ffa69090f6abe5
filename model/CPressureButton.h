// A pen's tip or eraser: a button that also has a pressure feel.
#pragma once

#include "model/CButton.h"

#include <cstdint>

/// The tip or eraser of a pen: a button with the pressure threshold, curve and range behind the
/// feel slider. The curve and threshold levels use the tables of the tool's family, chosen from
/// the tool type when they are first made.
class CPressureButton : public CButton
{
public:
    /// The tool families whose pressure tables differ.
    enum EPressureFamily : std::uint8_t
    {
        kFamilyOrvel,
        kFamilyIlko,
        kFamilyDravo,
        kFamilyPexa,
    };

    /// Hands out the pressure items, and every other number as a button does.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies the pressure items made so far, then the button's; always 0.
    OSErr16 Apply() override;
    /// Resets the feel, then the button's items; always 0.
    OSErr16 Reset() override;

    /// The family whose tables a tool of that type code uses.
    static EPressureFamily FamilyForToolType(std::uint16_t toolType);

private:
    OSErr16 BuildPressureItem(EDriverDataItem item, CDriverData*& out);
    /// Reads the tool type code at the tool record's path and picks its family.
    OSErr16 ReadFamily(EPressureFamily& family);
    /// Makes item 103, whose path names the tool in proximity.
    OSErr16 BuildProximityItem(CDriverData*& out);
    OSErr16 GetItemPair(EDriverDataItem first, EDriverDataItem second, CDriverData*& outFirst,
                        CDriverData*& outSecond);

    /// The path of the tool record: the button's path less its last segment.
    CDataKey ToolKey() const;
    /// The tablet's path: the button's path less its last two segments.
    CDataKey TabletKey() const;
};
