// The choice among several compatible tablets while the select-tablet window is up.
#pragma once

#include "link/ResultCodes.h"
#include "views/SEvent.h"

#include <cstdint>
#include <vector>

class CDataGrouping;

/// Serves the select-tablet window's list of tablets (view 2902) as a list view does for a
/// pop-up: one row per compatible tablet, titled with the tablet's name, the selected row being
/// the driver's current tablet (the first one when that is none of them). Selecting a row makes
/// that tablet the driver's current tablet (root item 6), which the upper view reads when the
/// window returns. One choice is active at a time, for the life of the object.
class CTabletChoice
{
public:
    static constexpr EViewID kViewTabletList = 2902;

    /// One tablet offered: its grouping and the index by which the driver names it.
    struct STablet
    {
        CDataGrouping* tablet;
        std::uint16_t driverIndex;
    };

    CTabletChoice(CDataGrouping* root, std::vector<STablet> tablets);
    ~CTabletChoice();
    CTabletChoice(const CTabletChoice&) = delete;
    CTabletChoice& operator=(const CTabletChoice&) = delete;

    /// The choice now being made, or none.
    static CTabletChoice* Active() { return sActive; }

    /// The list events of view 2902; 1548 when it answered, 1536 for what it does not serve.
    OSErr16 EventHandler(SEvent* event);

private:
    /// The row word of a tablet's position, and back (0 is the list itself).
    static std::uintptr_t Row(std::size_t position) { return position + 1; }
    /// The position of a row word, or -1 for a row this list does not hold.
    std::int64_t PositionOf(std::uintptr_t row) const;
    /// The row of the driver's current tablet, else the first.
    std::uintptr_t SelectedRow() const;

    CDataGrouping* mpRoot;
    std::vector<STablet> mTablets;
    CTabletChoice* mpPrevious;

    static CTabletChoice* sActive;
};
