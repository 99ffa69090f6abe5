// The menu of a button's functions.
#pragma once

#include "views/CItemView.h"

#include <cstdint>
#include <span>

/// The item view behind a button's function menu (the button's item 68). Each kind of button
/// has one order of function codes, shared by every menu of that kind for the life of the
/// process and ended by the first negative code. The menu's entries and follow-up dialogs come
/// with the button function menus.
class CSwitchMenuView : public CItemView
{
public:
    using CItemView::CItemView;

    /// The codes of this kind of menu, in menu order, ended by a negative code.
    virtual const std::int32_t* GetMenuItemsOrder() const = 0;

protected:
    /// Removes the first occurrence of code from order (ended by a negative code): the codes
    /// after it and the end move up by one. A code not in the list changes nothing.
    static void RemoveCode(std::span<std::int32_t> order, std::int32_t code);
};

/// The menu of a pen's side switches.
class CSideSwitchMenuView : public CSwitchMenuView
{
public:
    using CSwitchMenuView::CSwitchMenuView;
    const std::int32_t* GetMenuItemsOrder() const override;
    /// Takes code out of every side-switch menu, present and future.
    static void RemoveMenuItem(std::int32_t code);
};

/// The menu of a mouse's buttons.
class CMouseButtonMenuView : public CSwitchMenuView
{
public:
    using CSwitchMenuView::CSwitchMenuView;
    const std::int32_t* GetMenuItemsOrder() const override;
    static void RemoveMenuItem(std::int32_t code);
};

/// The menu of a tablet's own buttons.
class CTabletButtonMenuView : public CSwitchMenuView
{
public:
    using CSwitchMenuView::CSwitchMenuView;
    const std::int32_t* GetMenuItemsOrder() const override;
    static void RemoveMenuItem(std::int32_t code);
};
