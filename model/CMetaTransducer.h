// One physical tool on a tablet, with its records.
#pragma once

#include "model/CDataGrouping.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTransducer;

/// One physical tool (one serial identifier and tool type) and its records: position 0 the
/// record for all applications, then one per application with settings of its own. Its path is
/// the tablet's path plus (4, first record index), so its items are those of its first record.
/// The records are brought in step with the driver each time they are counted.
class CMetaTransducer : public CDataGrouping
{
public:
    CMetaTransducer();
    /// Destroys the records from the last to the first.
    ~CMetaTransducer() override;

    /// Items 12 (pane only: the selected record's position), 51 to 55; kErrBadRequest otherwise.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// The record at index of the primary list, after bringing the records up to date.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Primary: brings the records up to date and returns their number; 0 otherwise.
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override;
    /// Deletes the record at index ≥ 1 in the driver (its item 61 becomes 0); it leaves the list
    /// at the next count. kErrBadRequest for another list, index 0 or a missing record; the write's
    /// failure.
    OSErr16 DeleteSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Deletes every record in the driver, the one for all applications too; the first failure
    /// of a write, else 0.
    OSErr16 DeleteAllSubordinates() override;
    /// Applies the name (item 51) if made; always 0.
    OSErr16 Apply() override;
    /// Resets the name (item 51); always 0.
    OSErr16 Reset() override;

    /// Reads the tool type of record index, makes a CStylus or CPuck for it at the tablet's
    /// path plus (4, index) and appends it: the read's failure, kErrNoMemory for a type that is
    /// neither a pen nor a puck, or the failure of its Init.
    OSErr16 AddTransducerToContainer(std::uint16_t recordIndex);
    /// The same for a record whose tool type the caller has just read.
    OSErr16 AddTransducerToContainer(std::uint16_t recordIndex, std::uint16_t toolType);
    /// Drops the records the driver reports gone (item 61 reads 0), deleting their mappings in
    /// the driver and counting them as removed; after each drop, the first record writes its
    /// mappings again.
    void UpdateRecordsFromDriver();
    /// The position of the first record whose application identifier (item 47) is identifier;
    /// 0 when none is (position 0 also stands for no match).
    std::uint16_t FindSubordinateByID(std::uint32_t identifier);
    /// Selects (item 12) the record of identifier, or position 0.
    OSErr16 SetSelectedByID(std::uint32_t identifier);
    /// Makes a record of this tool for the application of that long name, in the driver and
    /// here, unless the tool has one for it already (0, nothing sent).
    OSErr16 CreateTransducerUsingAppLongName(const char* longName);

    /// Records held now, without asking the driver, and the records lost since this tool was
    /// made.
    std::size_t RecordCount() const { return mRecords.size(); }
    std::uint16_t RemovedCount() const { return mRemovedCount; }
    CTransducer* Record(std::size_t position) const;

private:
    /// The tablet's path: this tool's path less its last segment.
    CDataKey TabletKey() const;

    std::vector<std::unique_ptr<CTransducer>> mRecords;
    std::uint16_t mRemovedCount = 0;
};
