// Builds the settings tree that a device profile describes.
#pragma once

#include "driver/CDeviceProfile.h"
#include "driver/SSettingsNode.h"

#include <memory>

/// Makes settings objects with the defaults a profile gives them: the root with its
/// applications and tablets, and, for later creation, single records, menus, controls sets
/// and mapping sets.
class CTreeBuilder
{
public:
    explicit CTreeBuilder(const SDeviceProfile& profile) : mProfile(profile) {}

    /// The whole tree: driver-wide objects, applications, every tablet with its records,
    /// the all-applications function set, the mapping sets and the per-application settings.
    std::unique_ptr<SSettingsNode> BuildRoot() const;

    std::unique_ptr<SSettingsNode>
    BuildApplication(const std::string& name, const std::string& longName, std::uint32_t id) const;
    std::unique_ptr<SSettingsNode> BuildTablet(const STabletProfile& tablet,
                                               std::uint16_t index) const;
    std::unique_ptr<SSettingsNode> BuildRecord(const STabletProfile& tablet,
                                               const SToolProfile& tool, std::uint32_t appId) const;
    std::unique_ptr<SSettingsNode> BuildMappingSet(const STabletProfile& tablet,
                                                   std::uint32_t appId, std::uint32_t serial,
                                                   std::uint16_t toolNumber) const;
    std::unique_ptr<SSettingsNode> BuildPopupMenu(const STabletProfile& tablet,
                                                  std::uint32_t appId) const;
    /// The entries of a menu as the profile gives them (what the restore request brings back).
    void BuildPopupEntries(const std::vector<SPopupEntryProfile>& entries,
                           SSettingsNode& menu) const;
    std::unique_ptr<SSettingsNode> BuildControlsSet(const STabletProfile& tablet,
                                                    std::uint32_t appId) const;

    /// Gives a button the profile's function, keystroke, application and lock.
    static void ApplyButtonProfile(SSettingsNode& button, const SButtonProfile& profile);

    /// Serial identifier and tool number of the mapping set that every tablet keeps for its
    /// own surface (the tablet's items 39 and 40 read it).
    static constexpr std::uint32_t kSurfaceSerial = 1;
    static constexpr std::uint16_t kSurfaceToolNumber = 16416;

private:
    std::unique_ptr<SSettingsNode> BuildButton(ENodeKind kind, const std::string& allowed,
                                               const SButtonProfile* profile) const;
    std::unique_ptr<SSettingsNode> BuildWheel(ENodeKind kind) const;
    std::unique_ptr<SSettingsNode> BuildStrip() const;

    const SDeviceProfile& mProfile;
};
