// One transducer record: a tool's settings for all applications or for one application.
#pragma once

#include "model/CDataGrouping.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CMapping;

/// One record of a tool in the driver's flat list of a tablet's records: the tool's name, type
/// and identity, its double-click settings, its parts (buttons, wheel, roller), made on first
/// request, and its mappings. Its path is the tablet's path plus (4, record index). A plain
/// record hands out only parts already made; CStylus and CPuck make theirs.
class CTransducer : public CDataGrouping
{
public:
    /// The subordinate index of a tool's wheel and of a puck's roller.
    static constexpr std::uint32_t kWheelIndex = 32;
    static constexpr std::uint32_t kRollerIndex = 16;

    CTransducer();
    ~CTransducer() override;

    /// The record's items (see EDriverDataItem 11, 20, 47 to 66, 91); 47 to 50 are those of the
    /// record's application, owned by it; kErrBadRequest for any other number.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Primary: the part at index if made; mappings: the mapping at index, made when index is the
    /// next one; none otherwise.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Primary: the parts made; mappings: the mappings held; 0 for the other lists.
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override;
    /// Applies the double-click, name and record values made so far, then every mapping and
    /// every part; always 0.
    OSErr16 Apply() override;
    /// Resets the double-click and record values, makes a mapping if there is none, then resets
    /// every mapping and every part; always 0.
    OSErr16 Reset() override;

    /// Makes the record's mapping from its serial identifier, tool number and application
    /// identifier, at this record's path: the failure of a read, kErrNoMemory, or that of its Init.
    OSErr16 CreateMappingObject(std::unique_ptr<CMapping>& out);
    /// Deletes every mapping in the driver, from the last, and destroys it; the result of the
    /// last deletion (0 if there was none).
    OSErr16 DeleteMappingsFromDriver();
    /// Writes every value of every mapping to the driver; the last result (0 if none).
    OSErr16 SendMappingData();

    /// Part making: each child at this record's path plus (11, index). kErrNoMemory when it cannot
    /// be made, the failure of its Init; a wheel or roller that the tool does not have (its
    /// function item cannot be polled) is not made either: kErrNoSuchObject or the poll's failure.
    OSErr16 CreateButtonGrouping(std::uint32_t index, std::unique_ptr<CDataGrouping>& out);
    OSErr16 CreatePressureButtonGrouping(std::uint32_t index, std::unique_ptr<CDataGrouping>& out);
    OSErr16 CreateWheelGrouping(std::unique_ptr<CDataGrouping>& out);
    OSErr16 CreateRollerGrouping(std::unique_ptr<CDataGrouping>& out);

    /// Whether a tool type code is one of a pen, or one of a puck; a code in neither makes no
    /// record.
    static bool IsPenToolType(std::uint16_t toolType);
    static bool IsPuckToolType(std::uint16_t toolType);
    /// Whether a tool of that type uses the Dravo double-click levels.
    static bool UsesDravoDoubleClick(std::uint16_t toolType);

    /// The parts made so far, and the mapping entries (an entry may be empty).
    std::size_t PartCount() const { return mParts.size(); }
    std::size_t MappingCount() const { return mMappings.size(); }

protected:
    /// The part at index if made, or none.
    CDataGrouping* FindPart(std::uint32_t index) const;
    /// Enters a made part under index and hands it out.
    CDataGrouping* EnterPart(std::uint32_t index, std::unique_ptr<CDataGrouping> part);
    /// The number of buttons the driver gives the tool (item 64), 0 when it cannot be read.
    std::uint32_t ButtonCount();

private:
    OSErr16 BuildItem(EDriverDataItem item, CDriverData*& out);
    OSErr16 BuildDerivedItem(EDriverDataItem item, CDriverData*& out);
    /// Items 47 to 50: the item of the record's application.
    OSErr16 GetApplicationItem(EDriverDataItem item, CDriverData*& out);
    /// Makes a mapping into the entry at index, which is empty or one past the end.
    CMapping* FillMappingEntry(std::uint32_t index);

    std::map<std::uint32_t, std::unique_ptr<CDataGrouping>> mParts;
    std::vector<std::unique_ptr<CMapping>> mMappings;
};
