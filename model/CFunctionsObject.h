// A tablet's functions for one application.
#pragma once

#include "model/CDataGrouping.h"

#include <cstdint>
#include <memory>

class CTabletControlsGrouping;
class CTabletMenu;
class CPopupRoot;
class CDisplayToggle;

/// The tablet's own functions for one application (identifier 0: all applications): the
/// pop-up menu (subordinate 1), the tablet menu (2), the display toggle (3) and the tablet
/// controls (4), each made on first request. In the driver the set is a pop-up menu entry and
/// a controls entry that carry the application identifier.
class CFunctionsObject : public CDataGrouping
{
public:
    static constexpr std::uint32_t kPopupIndex = 1;
    static constexpr std::uint32_t kMenuIndex = 2;
    static constexpr std::uint32_t kDisplayToggleIndex = 3;
    static constexpr std::uint32_t kControlsIndex = 4;

    CFunctionsObject();
    ~CFunctionsObject() override;

    /// Items 20, 38, 41, 187 and 189 of the set, and 47 to 50 handed on to the application of
    /// the set's identifier (kErrNoMemory when the driver root has no such application);
    /// kErrBadRequest otherwise.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Children 1 to 4 of container 0, made on first request; none otherwise or when one cannot
    /// be made (the next request tries again).
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Applies item 189, then the controls, the menu, the pop-up and the display toggle made so
    /// far; the result of the last of these.
    OSErr16 Apply() override;
    /// Resets item 189, then the controls, the menu, the pop-up and the display toggle made so
    /// far; always 0.
    OSErr16 Reset() override;
    /// Deletes the set's controls entry and pop-up entry in the driver, each only if its
    /// children were made, and destroys those children; the first failure stops and is
    /// returned.
    OSErr16 DeleteAllSubordinates() override;

    /// Records identifier and makes the set's entries in the driver: a pop-up menu entry and a
    /// controls entry, each given the identifier. A failed creation is returned and nothing is
    /// written to an index the driver did not answer; when the controls entry cannot be made,
    /// the pop-up entry just made is deleted again.
    OSErr16 CreateSubordinatesUsingAppID(std::uint32_t identifier);
    /// Records identifier without asking the driver.
    void SetAppID(std::uint32_t identifier) { mAppID = identifier; }
    std::uint32_t AppID() const { return mAppID; }

private:
    std::uint32_t mAppID = 0;
    std::unique_ptr<CTabletControlsGrouping> mpControls;
    std::unique_ptr<CTabletMenu> mpMenu;
    std::unique_ptr<CPopupRoot> mpPopup;
    std::unique_ptr<CDisplayToggle> mpDisplayToggle;
};
