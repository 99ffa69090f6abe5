// The list of a tablet's function sets, one per application that has its own.
#pragma once

#include "model/CDataGrouping.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFunctionsObject;

/// A tablet's function sets, the set for all applications first. The list mirrors the
/// driver's pop-up menu entries: it is rebuilt whole whenever their count changes, and read
/// afresh on every count. Its path is the tablet's path. The tablet hands it out as primary
/// subordinate 0.
class CMetaFunctions : public CDataGrouping
{
public:
    CMetaFunctions();
    ~CMetaFunctions() override;

    /// Pane-only items 12 (the selected set's position), 51 (the name of the function entry in
    /// the tool lists) and 52 (the tool type it stands for); kErrBadRequest otherwise.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// The set at index of the primary list, after bringing the list up to date; none beyond it.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// For the primary list, brings it up to date and returns its length (after a failed update,
    /// the length of the list as it was); 0 for any other list.
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override;
    /// Applies every set in order; always 0.
    OSErr16 Apply() override;
    /// Resets every set in order; the first failure, or 0.
    OSErr16 Reset() override;
    /// Deletes the set at index ≥ 1 of the primary list in the driver and here, then brings the
    /// list up to date: kErrBadRequest for another list, index 0 or a missing set.
    OSErr16 DeleteSubordinate(std::uint32_t index, ESubordinateContainer container) override;

    /// Reads the driver's pop-up entry count and, when it differs from the sets held, rebuilds
    /// the list from the entries' application identifiers. A failed read leaves the list.
    OSErr16 UpdateFunctionsFromDriver();
    /// Makes a set for identifier and appends it; with create set its entries are also made in
    /// the driver. kErrNoMemory when it cannot be made; the failure of its Init or of making its
    /// entries, and then nothing is appended.
    OSErr16 SetupFunctionUsingAppID(std::uint32_t identifier, bool create);
    /// The position of the first set whose application identifier (item 47) reads identifier;
    /// 0 when none does (position 0 also stands for no match).
    std::uint16_t FindSubordinateByID(std::uint32_t identifier);
    /// Selects (item 12) the set of identifier, or position 0.
    OSErr16 SetSelectedByID(std::uint32_t identifier);
    /// Makes a set, in the driver too, for the application of that long name unless one exists:
    /// kErrNoSuchObject when the driver root knows no such application, kErrBadRequest when the
    /// application has no identifier yet (0 is the set for all applications), the failure of
    /// reading it or of making the set.
    OSErr16 CreateFunctionUsingAppLongName(const char* longName);

    /// Sets held now, without asking the driver.
    std::size_t HeldSetCount() const { return mSets.size(); }

private:
    /// Destroys the sets from the last to the first.
    void DisposeSets();

    std::vector<std::unique_ptr<CFunctionsObject>> mSets;
};
