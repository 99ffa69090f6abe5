// One tablet known to the driver: its settings, readings, tools, function sets and extras.
#pragma once

#include "model/CDataGrouping.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CMetaFunctions;
class CMetaTransducer;

/// One tablet: its settings and live readings, its function sets (primary subordinate 0), its
/// physical tools (primary subordinates 1 and up, one meta transducer per tool, holding the
/// tool's records) and its extras, the battery (0) and the joystick (1). Its path is (2, driver
/// index). The driver keeps a flat list of records per tablet, indexes never reused within a
/// run; the tablet accounts for every index it has seen, so that each new record is read once.
class CTabletObject : public CDataGrouping
{
public:
    static constexpr std::uint32_t kBatteryIndex = 0;
    static constexpr std::uint32_t kJoystickIndex = 1;
    static constexpr std::uint32_t kExtrasCount = 2;

    CTabletObject();
    ~CTabletObject() override;

    /// The tablet's settings, then its processed and raw readings: the first reader that serves
    /// the number decides. Item 17 is served without an item (0, out none); kErrBadRequest for a
    /// number no reader serves.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Primary 0: the function sets; primary i ≥ 1: the tool at position i − 1, after bringing
    /// the tools up to date; extras 0 and 1: the battery and the joystick, made on first request.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Primary: brings the tools up to date and returns their number plus one (the function
    /// sets); extras: 2; 0 otherwise.
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override;
    /// Deletes every record of the tool at primary index ≥ 1 in the driver, then brings the
    /// tools up to date: kErrBadRequest for another list, index 0 or a missing tool; the failure of
    /// the deletion.
    OSErr16 DeleteSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Applies items 16 and 33, the function sets if made, every tool with its records and every
    /// extra made; always 0.
    OSErr16 Apply() override;
    /// Resets item 33, the function sets, every tool with its records and both extras, making
    /// what is missing; always 0.
    OSErr16 Reset() override;

    /// The readers GetDriverDataItem asks in turn; each answers kErrNoSuchObject for a number it
    /// does not serve and otherwise builds the item into out (which the caller then owns).
    OSErr16 GetCommonDriverDataItem(EDriverDataItem item, CDriverData*& out);
    OSErr16 GetProcessedDiagnosticDriverDataItem(EDriverDataItem item, CDriverData*& out);
    OSErr16 GetRawDiagnosticDriverDataItem(EDriverDataItem item, CDriverData*& out);

    /// Reads the records the driver added since the last update, each joining the tool of its
    /// serial identifier and type or a new one, and drops tools left without records. A record
    /// the driver reports gone before it was read is counted as removed.
    OSErr16 UpdateTransducerContainerFromDriver();
    /// Records held by the tools.
    std::uint32_t TransducerCount() const;
    /// Every driver record index accounted for: held, removed from a tool, or removed with one.
    std::uint32_t TotalTransducerCount() const;
    /// The position + 1 of the first tool with that serial identifier and type; 0 when none.
    std::uint16_t FindMetaTransducer(std::uint32_t serial, std::uint16_t toolType);

    void SetDriverIndex(std::uint16_t index) { mDriverIndex = index; }
    std::uint16_t DriverIndex() const { return mDriverIndex; }
    /// Tools held now, without asking the driver.
    std::size_t HeldToolCount() const { return mMetaTransducers.size(); }
    CMetaTransducer* HeldTool(std::size_t position) const;
    std::uint16_t RemovedRecordCount() const { return mRemovedRecords; }

private:
    OSErr16 BuildSelectedTool(CDriverData*& out);
    CMetaFunctions* FunctionSets();
    CDataGrouping* Extra(std::uint32_t index);

    std::unique_ptr<CMetaFunctions> mpFunctionSets;
    std::vector<std::unique_ptr<CMetaTransducer>> mMetaTransducers;
    std::uint16_t mRemovedRecords = 0;
    std::map<std::uint32_t, std::unique_ptr<CDataGrouping>> mExtras;
    std::uint16_t mDriverIndex = 0;
};
