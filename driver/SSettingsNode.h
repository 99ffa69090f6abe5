// One object of the driver's settings tree and the values it holds.
#pragma once

#include "driver/ENodeKind.h"
#include "link/OBJECT_KEY.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One stored value: the parameter and selector it answers, and its bytes in normalised form
/// (numbers at their declared size, strings without padding).
struct SStoredValue
{
    std::uint16_t parameter = 0;
    std::uint32_t selector = 0;
    std::string bytes;
};

/// An object of the settings tree: a tablet, a tool record, a button, a menu entry, a mapping
/// set and so on. It owns its fixed children (found by their key segment) and its ordered lists
/// (tablets of the root, records of a tablet, entries of a menu, sets of a mapping container).
/// Values come in two layers: what the device profile gives (the default, or a fixed value such
/// as a serial identifier) and what users changed; only the second is saved.
struct SSettingsNode
{
    explicit SSettingsNode(ENodeKind nodeKind) : kind(nodeKind) {}

    ENodeKind kind;
    OBJECT_KEY segment;           ///< how a fixed child is addressed under its parent
    std::uint32_t appId = 0;      ///< records, menus, controls sets, mapping sets
    std::uint32_t serial = 0;     ///< records and mapping sets: the tool's serial identifier
    std::uint16_t toolType = 0;   ///< records: the tool type code
    std::uint16_t toolNumber = 0; ///< records and mapping sets
    std::uint16_t position = 0;   ///< tablets: the driver index; areas and groups: their kind
    bool gone = false;            ///< a deleted tablet or record whose index stays taken

    std::vector<SStoredValue> profileValues;
    std::vector<SStoredValue> userValues;
    std::vector<std::unique_ptr<SSettingsNode>> children;
    /// The root's tablets, a tablet's records, the apps of the app container, a menu's entries,
    /// a controls set's menu buttons, a mapping container's sets.
    std::vector<std::unique_ptr<SSettingsNode>> entries;
    std::vector<std::unique_ptr<SSettingsNode>> popupMenus;   ///< a tablet's (7) list
    std::vector<std::unique_ptr<SSettingsNode>> controlsSets; ///< a tablet's (23) list

    const std::string* FindProfile(std::uint16_t parameter, std::uint32_t selector) const;
    const std::string* FindUser(std::uint16_t parameter, std::uint32_t selector) const;
    /// The value as the driver holds it now: the user's, else the profile's; none when neither.
    const std::string* FindCurrent(std::uint16_t parameter, std::uint32_t selector) const;
    void SetProfile(std::uint16_t parameter, std::uint32_t selector, std::string bytes);
    void SetUser(std::uint16_t parameter, std::uint32_t selector, std::string bytes);
    void EraseUser(std::uint16_t parameter, std::uint32_t selector);

    /// The fixed child addressed by the segment (parameter, selector, mode), or none.
    SSettingsNode* FindChild(std::uint16_t parameter, std::uint32_t selector,
                             std::uint32_t mode) const;
    /// Adds a fixed child under the segment and returns it.
    SSettingsNode& AddChild(std::unique_ptr<SSettingsNode> child, std::uint16_t parameter,
                            std::uint32_t selector, std::uint32_t mode);

    /// A deep copy: values, children and lists.
    std::unique_ptr<SSettingsNode> Clone() const;
    /// Drops every user value here and below, so that everything reads its default again.
    void ClearUserValues();
};
