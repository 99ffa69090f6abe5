// One entry of a pop-up menu.
#pragma once

#include "model/CPopupRoot.h"

#include <cstdint>

/// An entry of a pop-up menu at a position of its parent's list: its kind, title, keystroke
/// and application. A sub-menu entry holds entries of its own. An entry the pane emptied to
/// remove it (Empty) is deleted in the driver when it is destroyed; an entry that was empty in
/// the driver already is the user's and stays.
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
    /// Applies items 80 to 84, then the entries of a sub-menu; always 0. An entry the pane made
    /// or emptied that now has a kind is no longer the pane's to drop.
    OSErr16 Apply() override;
    /// Resets items 80 to 84; always 0.
    OSErr16 Reset() override;

    /// Whether the kind reads as anything but empty (invert: whether it reads empty). False
    /// whenever the kind cannot be read.
    bool IsValid(bool invert = false);
    /// Empties the entry in the driver (kind 6, applied) to remove it: the next count of its
    /// menu drops it when it is last, and its destruction deletes it in the driver.
    OSErr16 Empty();
    /// Marks an entry the pane appended: it is the pane's to drop until it is given a kind.
    void MarkMadeHere() { mEmptiedHere = true; }
    /// Whether the pane emptied (or made) the entry and its kind still reads empty; an entry
    /// applied with a kind since is the user's again.
    bool IsEmptiedHere();
    /// Brings a sub-menu's own entries up to date, at every depth. Every kind of entry stays as
    /// the driver holds it, those this pane cannot edit too: nothing is written. changed is
    /// always false.
    OSErr16 MakeItemG3Safe(bool& changed);
    /// Moves the entry to newPosition in the driver's list; 0 when it is already there. The
    /// remembered position does not change: the list is re-read afterwards.
    OSErr16 MoveDataToPos(std::int32_t newPosition);

    std::int32_t Position() const { return mPosition; }

private:
    using CPopupRoot::Init;

    std::int32_t mPosition = -1;
    bool mEmptiedHere = false;
};
