// The pop-up menu of a button's functions.
#pragma once

#include "PrefPane/Source/Common/Xonly/OPopUpButtonList.h"

#include <cstdint>
#include <optional>

/// A pop-up of a function menu view: its entries are function codes (the item data), asked for
/// and chosen with the menu's request records. Code 0 (no function) is an entry like any other.
class OFunctionMenuButton : public OPopUpButtonList
{
    Q_OBJECT
public:
    using OPopUpButtonList::OPopUpButtonList;

    /// The code of the selected entry; none when nothing is selected.
    std::optional<std::int32_t> SelectedCode() const;
    /// Tells the view that the user chose the selected entry.
    void SendChoice() const;

protected:
    void Rebuild() override;
    void SelectCurrent() override;
};
