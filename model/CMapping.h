// The mapping of one tool record: how the tablet maps to the screens.
#pragma once

#include "model/CDataGrouping.h"

#include <cstdint>

/// The mapping set of one tool record in the driver, addressed by the application, the tool's
/// serial identifier and the tool number: mode, screen portion and area, tablet portion and
/// area, proportions, the mouse-mode settings, and the derived values the mapping views show.
/// Its own path is the tablet's; the items reach the set through the tablet's mapping container.
class CMapping : public CDataGrouping
{
public:
    /// The kind of pointer the tool drives.
    enum EPointerKind : std::uint32_t
    {
        kPointerPen = 1,
        kPointerPuck = 2,
    };

    CMapping(std::uint32_t applicationId, std::uint32_t serialId, std::uint16_t toolNumber);

    /// key: the tool record's path. Reads the tool type (SetTransducerIndex), then takes the
    /// record's path less its last segment, the tablet's. kErrMalformed for a record path too deep
    /// for the mapping paths to fit a key.
    OSErr16 Init(const CDataKey& key) override;
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies the mapping's settings made so far; always 0.
    OSErr16 Apply() override;
    /// Returns the mapping's settings to the driver's defaults, making each first; always 0.
    OSErr16 Reset() override;

    /// Reads the tool type at the record's path: a puck drives a puck pointer, anything else a
    /// pen pointer. The read's failure is returned and the kind left as it was.
    OSErr16 SetTransducerIndex(const CDataKey& recordKey);
    /// Deletes the tool's mapping set in the driver; the driver's answer.
    OSErr16 DeleteFromDriver();
    /// Whether the driver has the tool's mapping set: its layout reads with 0.
    bool DoesMappingSetExist();
    /// Writes every stored mapping value to the driver, changed or not; failures are ignored
    /// and 0 returned.
    OSErr16 ForceDataToDriver();

    std::uint32_t PointerKind() const { return mPointerKind; }
    std::uint16_t ToolNumber() const { return mToolNumber; }
    std::uint32_t SerialIdentifier() const { return mSerialId; }
    std::uint32_t ApplicationIdentifier() const { return mApplicationId; }

    /// Whether a tool type code is one of a puck.
    static bool IsPuckToolType(std::uint16_t toolType);

    /// The paths of the mapping, all built on the tablet's path.
    CDataKey ContainerKey() const;                    ///< the tablet's mapping container
    CDataKey SetKey() const;                          ///< the tool's mapping set
    CDataKey ScreenKey() const;                       ///< the set's screen side
    CDataKey TabletSideKey(std::uint32_t side) const; ///< a tablet side of the set
    CDataKey SharedSetKey() const;                    ///< the set addressed with mode 5

private:
    OSErr16 BuildItem(EDriverDataItem item, CDriverData*& out);
    OSErr16 BuildDerivedItem(EDriverDataItem item, CDriverData*& out);
    /// The set's path through the records container (3) with the tool's segments by parameter.
    CDataKey RecordSetKey(std::uint16_t toolParameter) const;
    /// The container's path to the set of this mapping's application and tool, through the list
    /// setParameter names, with the tool's segments under toolParameter.
    CDataKey ApplicationToolKey(std::uint16_t setParameter, std::uint16_t toolParameter) const;

    std::uint32_t mPointerKind = kPointerPen;
    std::uint16_t mToolNumber;
    std::uint32_t mSerialId;
    std::uint32_t mApplicationId;
};
