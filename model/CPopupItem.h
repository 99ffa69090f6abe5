// One entry of a pop-up menu.
#pragma once

#include "model/CPopupRoot.h"

#include <cstdint>

/// An entry of a pop-up menu at a position of its parent's list: its kind, title, keystroke
/// and application. A sub-menu entry holds entries of its own. An entry whose kind reads empty
/// when it is destroyed is deleted in the driver.
class CPopupItem : public CPopupRoot
{
public:
    /// Entry kinds as this system uses them.
    enum EKind : std::uint32_t
    {
        kKindKeystroke = 0,
        kKindApplication = 5,
        kKindEmpty = 6,
        kKindSubMenu = 7,
    };

    ~CPopupItem() override;

    /// Remembers the position and takes parentKey plus (8, position) as its path.
    OSErr16 Init(const CDataKey& parentKey, std::int32_t position);
    /// Items 80 (41, the kind, applied), 81 (189, the title), 82 (238, the keystroke), 83 (240,
    /// the application) and 84 (239); kErrBadRequest otherwise.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies items 80 to 84, then the entries of a sub-menu; always 0.
    OSErr16 Apply() override;
    /// Resets items 80 to 84; always 0.
    OSErr16 Reset() override;

    /// Whether the kind reads as anything but empty (invert: whether it reads empty). False
    /// whenever the kind cannot be read.
    bool IsValid(bool invert = false);
    /// Keeps keystroke and application entries, makes a sub-menu's own list safe, and empties
    /// (and applies) any other entry; changed tells whether the entry was emptied.
    OSErr16 MakeItemG3Safe(bool& changed);
    /// Moves the entry to newPosition in the driver's list; 0 when it is already there. The
    /// remembered position does not change: the list is re-read afterwards.
    OSErr16 MoveDataToPos(std::int32_t newPosition);

    std::int32_t Position() const { return mPosition; }

private:
    using CPopupRoot::Init;

    std::int32_t mPosition = -1;
};
