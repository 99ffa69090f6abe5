// The menu of a button's functions.
#pragma once

#include "views/CItemView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class CKeystrokeSuperView;
class CKeystrokeNameSuperView;
class CModifiersSuperView;
class CRunAppSuperView;
struct SMenuRequest;

/// The item view behind a button's function menu (the button's item 68). Each kind of button
/// has one order of function codes, shared by every menu of that kind for the life of the
/// process and ended by the first negative code; the menu offers those the driver allows for the
/// button. Functions that need more than a code open a follow-up dialog, and the function is
/// applied or reverted when that dialog closes.
class CSwitchMenuView : public CItemView
{
public:
    /// The menu's last entry: restore the driver's default function.
    static constexpr std::int32_t kButtonDefault = 1000;
    static constexpr std::size_t kMaxEntries = 43;

    CSwitchMenuView(EViewID viewID, EDriverDataItem dataItem, EDataType dataType);
    ~CSwitchMenuView() override;

    OSErr16 EventHandler(SEvent* event) override;
    OSErr16 PreLinkCheck(CDataGrouping* grouping, std::uint32_t index) override;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;

    /// The codes of this kind of menu, in menu order, ended by a negative code.
    virtual const std::int32_t* GetMenuItemsOrder() const = 0;

    /// Whether a confirmed keystroke is followed by the keystroke name dialog.
    void SetAskName(bool on) { mAskName = on ? 1 : 0; }
    /// The menu as last built.
    std::span<const std::int32_t> Entries() const { return {mEntries.data(), mEntryCount}; }
    /// The follow-up dialog open now (its view ID), or 0.
    EViewID OpenDialog() const { return mOpenDialog; }

protected:
    /// Removes the first occurrence of code from order (ended by a negative code): the codes
    /// after it and the end move up by one. A code not in the list changes nothing.
    static void RemoveCode(std::span<std::int32_t> order, std::int32_t code);

private:
    /// Rebuilds the entries from the order and the driver's allowed codes.
    OSErr16 BuildMenu();
    OSErr16 HandleGet(SMenuRequest& request);
    OSErr16 HandleChoice(std::int32_t code);
    OSErr16 CloseDialog(SEvent* event);
    /// Resets and applies the button's modifier, keystroke, application and name items.
    void ResetFunctionDetails();
    /// The item-view handling of an event of that kind for view, with data.
    OSErr16 PassToItem(std::uint32_t eventID, EViewID view, void* data);

    std::array<std::int32_t, kMaxEntries> mEntries{};
    std::uint32_t mEntryCount = 0;
    CDataGrouping* mpButton = nullptr; ///< not owned
    std::uint8_t mAskName = 0;
    std::unique_ptr<CKeystrokeSuperView> mpKeystrokeDialog;
    std::unique_ptr<CKeystrokeNameSuperView> mpKeystrokeNameDialog;
    std::unique_ptr<CModifiersSuperView> mpModifiersDialog;
    std::unique_ptr<CRunAppSuperView> mpRunAppDialog;
    EViewID mOpenDialog = kViewNone;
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
