// tabletctl's copy of a tablet's pop-up menus, for export and import.
#pragma once

#include "link/OBJECT_KEY.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class CTabletCtl;

/// Reads a tablet's pop-up menus as JSON and writes them back:
///
///     [{"application": 0, "text": "", "value": 0,
///       "entries": [{"kind": 7, "title": "Edit", "entries": [{"kind": 0, "title": "Copy",
///                                                           "keys": "..."}]}]}]
///
/// one menu per application (0: all applications); an entry has its kind and those of title,
/// keys, application and extra that are not empty, and a sub-menu (kind 7) its entries.
class CPopupMenuCopy
{
public:
    /// The most levels of lists a key path can reach: a tablet's menu takes two segments, each
    /// level of entries one, and an entry's value one more.
    static constexpr int kMaxDepth = kMaxKeySegments - 3;
    /// The most entries one list holds, and one tablet's menus together.
    static constexpr std::size_t kMaxListEntries = 256;
    static constexpr std::size_t kMaxTabletEntries = 2048;

    explicit CPopupMenuCopy(CTabletCtl& ctl) : mCtl(ctl) {}

    /// The menus of tablet; 0, or the exit status after a message.
    int Read(std::uint32_t tablet, nlohmann::ordered_json& menus);
    /// Whether menus is a list of menus as Read makes them, for applications among appIds;
    /// otherwise the bad place (below "place") and the problem.
    static bool Check(const nlohmann::json& menus, const std::vector<std::uint64_t>& appIds,
                      std::string& place, std::string& problem);
    /// Brings the tablet's menus to menus (checked): menus of applications not listed go, those
    /// missing are made, and every listed menu takes the listed entries. 0, or the exit status.
    int Write(std::uint32_t tablet, const nlohmann::json& menus);

private:
    using Path = std::vector<OBJECT_KEY>;

    int ReadList(const Path& list, nlohmann::ordered_json& entries, int depth);
    int WriteList(const Path& list, const nlohmann::json& entries);
    /// The menus' applications, in the driver's order.
    std::vector<std::uint64_t> MenuApplications(std::uint32_t tablet);
    std::uint64_t Count(const Path& list);

    CTabletCtl& mCtl;
};
