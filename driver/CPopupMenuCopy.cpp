// tabletctl's copy of a tablet's pop-up menus, for export and import.
#include "driver/CPopupMenuCopy.h"

#include "driver/CParameterSchema.h"
#include "driver/CSettingsBackup.h"
#include "driver/CTabletCtl.h"
#include "driver/UKeyPathText.h"
#include "driver/UValueBytes.h"
#include "driver/UValueText.h"
#include "link/DriverProtocol.h"
#include "link/ECommand.h"

#include <algorithm>

namespace
{
/// A value of a menu or an entry by its name in the document.
struct SField
{
    // Document key of the field.
    const char* name;
    // Its number in the pop-up menu or entry value table.
    std::uint16_t parameter;
};
// text is a flat string and value a 2-byte unsigned number, per kPopupMenuParams.
constexpr SField kMenuFields[] = {{"text", 231}, {"value", 230}};
constexpr SField kEntryFields[] = {
    {"kind", 41}, {"title", 189}, {"keys", 238}, {"application", 240}, {"extra", 239}};
// An entry of this kind may hold an entries list.
constexpr std::int64_t kKindSubMenu = 7;

// Default addressing is by index.
OBJECT_KEY K(std::uint16_t parameter, std::uint32_t selector = 0, std::uint32_t mode = kAddrByIndex)
{
    return UKeyPathText::Key(parameter, selector, mode);
}

/// path followed by last, in the slots of keys (the last one always stays empty); false when
/// it does not fit.
bool Keys(const std::vector<OBJECT_KEY>& path, OBJECT_KEY last, OBJECT_KEY* keys)
{
    // All slots are reset first, so the slot after last stays empty. kMaxKeySegments bounds path
    // plus last.
    ResetObjectKey(keys, kKeySlots);
    if (path.size() + 1 > kMaxKeySegments)
        return false;
    std::copy(path.begin(), path.end(), keys);
    keys[path.size()] = last;
    return true;
}

// path is taken by value, so the caller's path is left as it was.
std::vector<OBJECT_KEY> Below(std::vector<OBJECT_KEY> path, OBJECT_KEY key)
{
    path.push_back(key);
    return path;
}

// Builds document places such as menus[2].entries[0].kind for problem reports.
std::string JoinPlace(const std::string& place, const std::string& name)
{
    return place + "." + name;
}

std::string IndexPlace(const std::string& place, std::size_t index)
{
    return place + "[" + std::to_string(index) + "]";
}

/// The bytes of a field's JSON value, as the driver stores it; false with the problem.
bool FieldBytes(ENodeKind kind, std::uint16_t parameter, const nlohmann::json& field,
                std::vector<std::uint8_t>& bytes, std::string& problem)
{
    // Callers pass only numbers from kMenuFields or kEntryFields, and each of those is in its
    // kind's table, so paramSpec is found.
    const SParamSpec* paramSpec = CParameterSchema::Find(kind, parameter);
    bytes.assign(paramSpec->size, 0);
    // The JSON type must match the spec: an integer for a number spec, a string for anything else.
    // For example, "kind": "7" is refused.
    if (paramSpec->IsInteger() != field.is_number_integer() ||
        (!paramSpec->IsInteger() && !field.is_string()))
    {
        problem = paramSpec->IsInteger() ? "a whole number is wanted" : "a text is wanted";
        return false;
    }
    // A number is parsed from its JSON text, the same way a text field is parsed.
    const std::string text = field.is_string() ? field.get<std::string>() : field.dump();
    if (!UValueText::Parse(paramSpec->format, paramSpec->size, text, bytes, problem))
        return false;
    // The range is checked after parsing. Kind 12 yields "a number from 0 to 9 is wanted".
    if (paramSpec->IsInteger() && !paramSpec->Allows(field.get<std::int64_t>()))
    {
        problem = "a number from " + std::to_string(paramSpec->minimum) + " to " +
                  std::to_string(paramSpec->maximum) + " is wanted";
        return false;
    }
    return true;
}

/// Checks one list of entries at place, depth levels down; counts every entry in total.
bool CheckList(const nlohmann::json& entries, const std::string& place, int depth,
               std::size_t& total, std::string& badPlace, std::string& problem)
{
    // Records the first failing place and problem; the return value stops the check at once.
    auto bad = [&](const std::string& at, const std::string& what)
    {
        badPlace = at;
        problem = what;
        return false;
    };
    if (!entries.is_array())
        return bad(place, "a list of entries is wanted");
    // depth starts at 1 for a menu's own list and grows by one per sub-menu level.
    if (depth > CPopupMenuCopy::kMaxDepth)
        return bad(place, "sub-menus go at most " + std::to_string(CPopupMenuCopy::kMaxDepth) +
                              " levels deep");
    if (entries.size() > CPopupMenuCopy::kMaxListEntries)
        return bad(place, "a menu holds at most " +
                              std::to_string(CPopupMenuCopy::kMaxListEntries) + " entries");
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const nlohmann::json& entry = entries[i];
        const std::string at = IndexPlace(place, i);
        if (!entry.is_object())
            return bad(at, "an entry (an object with its kind) is wanted");
        // total is shared across every list and every menu of the tablet, so the limit applies to
        // the whole tablet.
        if (++total > CPopupMenuCopy::kMaxTabletEntries)
            return bad(at, "a tablet's menus hold at most " +
                               std::to_string(CPopupMenuCopy::kMaxTabletEntries) + " entries");
        if (!entry.contains("kind"))
            return bad(JoinPlace(at, "kind"), "every entry has a kind");
        // Every key other than entries must be a known entry field whose value parses under the
        // entry table.
        for (const auto& [name, value] : entry.items())
        {
            if (name == "entries")
                continue;
            const auto field = std::find_if(std::begin(kEntryFields), std::end(kEntryFields),
                                            [&](const SField& f) { return name == f.name; });
            if (field == std::end(kEntryFields))
                return bad(JoinPlace(at, name), "no such field of an entry");
            std::vector<std::uint8_t> bytes;
            std::string why;
            if (!FieldBytes(ENodeKind::kPopupEntry, field->parameter, value, bytes, why))
                return bad(JoinPlace(at, name), why);
        }
        // Compares the JSON kind with 7; the kind was already checked to be an integer from 0 to
        // 9.
        const bool subMenu = entry["kind"] == kKindSubMenu;
        if (entry.contains("entries"))
        {
            if (!subMenu)
                return bad(JoinPlace(at, "entries"), "only a sub-menu (kind 7) holds entries");
            // The nested list is checked with depth + 1, the same total and the same failure
            // outputs.
            if (!CheckList(entry["entries"], JoinPlace(at, "entries"), depth + 1, total, badPlace,
                           problem))
                return false;
        }
    }
    return true;
}
} // namespace

// Reads the list's 2-byte entry count. A key path that does not fit, or a failed request, yields
// 0, so the list then reads as empty.
std::uint64_t CPopupMenuCopy::Count(const Path& list)
{
    OBJECT_KEY keys[kKeySlots];
    std::vector<std::uint8_t> value(2);
    if (!Keys(list, K(kParamPopupCount), keys) || mCtl.Request(kCmdGet, keys, value) != kNoErr)
        return 0;
    return static_cast<std::uint64_t>(
        UValueBytes::ToInteger(std::string_view(reinterpret_cast<char*>(value.data()), 2)));
}

// Collects the application identifier of each pop-up menu in menu order, so a position in the
// result is also that menu's index on the tablet.
std::vector<std::uint64_t> CPopupMenuCopy::MenuApplications(std::uint32_t tablet)
{
    std::uint64_t menus = 0;
    mCtl.ReadNumber(
        {K(kParamTablet, tablet), K(kParamCount, kParamApplication, kAddrByID), K(kParamPopup)}, 2,
        menus);
    std::vector<std::uint64_t> apps;
    for (std::uint32_t m = 0; m < menus; ++m)
    {
        std::uint64_t app = 0;
        mCtl.ReadNumber({K(kParamTablet, tablet), K(kParamPopup, m), K(kParamAppId)}, 4, app);
        apps.push_back(app);
    }
    return apps;
}

// Fills entries with one object per entry, reading all five entry fields, and descends into
// sub-menus. Answers 0, or the status of mCtl.Fail at the first failed read.
int CPopupMenuCopy::ReadList(const Path& list, nlohmann::ordered_json& entries, int depth)
{
    entries = nlohmann::ordered_json::array();
    const std::uint64_t count = Count(list);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const Path entryPath = Below(list, K(kParamEntry, i));
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        for (const SField& field : kEntryFields)
        {
            const SParamSpec* paramSpec =
                CParameterSchema::Find(ENodeKind::kPopupEntry, field.parameter);
            OBJECT_KEY keys[kKeySlots];
            std::vector<std::uint8_t> bytes(paramSpec->size);
            if (!Keys(entryPath, K(field.parameter), keys))
                return mCtl.Fail("export: a pop-up entry too deep", kErrMalformed);
            if (const OSErr16 result = mCtl.Request(kCmdGet, keys, bytes); result != kNoErr)
                return mCtl.Fail("export pop-up entry " + UKeyPathText::Format(keys), result);
            // Empty texts are left out; the kind always travels.
            if (!paramSpec->IsInteger() &&
                std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }))
                continue;
            entry[field.name] = CSettingsBackup::JsonValue(paramSpec->format, bytes);
        }
        // kind is never skipped, being an integer. Sub-menus are followed only while depth is
        // below kMaxDepth, the same limit that CheckList enforces on import.
        if (entry["kind"] == kKindSubMenu && depth < kMaxDepth)
            if (const int status = ReadList(entryPath, entry["entries"], depth + 1); status != 0)
                return status;
        entries.push_back(std::move(entry));
    }
    return 0;
}

// Each menu becomes an object with its application first, then text and value, then its entries
// read at depth 1.
int CPopupMenuCopy::Read(std::uint32_t tablet, nlohmann::ordered_json& menus)
{
    menus = nlohmann::ordered_json::array();
    const std::vector<std::uint64_t> apps = MenuApplications(tablet);
    for (std::uint32_t m = 0; m < apps.size(); ++m)
    {
        const Path menuPath = {K(kParamTablet, tablet), K(kParamPopup, m)};
        nlohmann::ordered_json menu = {{"application", apps[m]}};
        for (const SField& field : kMenuFields)
        {
            const SParamSpec* paramSpec =
                CParameterSchema::Find(ENodeKind::kPopupMenu, field.parameter);
            OBJECT_KEY keys[kKeySlots];
            Keys(menuPath, K(field.parameter), keys);
            std::vector<std::uint8_t> bytes(paramSpec->size);
            if (const OSErr16 result = mCtl.Request(kCmdGet, keys, bytes); result != kNoErr)
                return mCtl.Fail("export pop-up menu " + UKeyPathText::Format(keys), result);
            menu[field.name] = CSettingsBackup::JsonValue(paramSpec->format, bytes);
        }
        if (const int status = ReadList(menuPath, menu["entries"], 1); status != 0)
            return status;
        menus.push_back(std::move(menu));
    }
    return 0;
}

// On entry, place holds the document prefix, such as menus. On failure, place and problem describe
// the first fault found and false is answered.
bool CPopupMenuCopy::Check(const nlohmann::json& menus, const std::vector<std::uint64_t>& appIds,
                           std::string& place, std::string& problem)
{
    const std::string base = place;
    auto bad = [&](const std::string& at, const std::string& what)
    {
        place = at;
        problem = what;
        return false;
    };
    if (!menus.is_array())
        return bad(base, "a list of menus is wanted");
    std::vector<std::uint64_t> seen;
    std::size_t total = 0;
    for (std::size_t m = 0; m < menus.size(); ++m)
    {
        const nlohmann::json& menu = menus[m];
        const std::string at = IndexPlace(base, m);
        if (!menu.is_object())
            return bad(at, "a menu (an object with its application and entries) is wanted");
        const auto app = menu.find("application");
        // 0 stands for all applications; any other identifier must be one in appIds and appear in
        // only one menu.
        if (app == menu.end() || !app->is_number_unsigned())
            return bad(JoinPlace(at, "application"),
                       "an application identifier (0: all) is wanted");
        const std::uint64_t id = app->get<std::uint64_t>();
        if (id != 0 && std::find(appIds.begin(), appIds.end(), id) == appIds.end())
            return bad(JoinPlace(at, "application"),
                       "application " + std::to_string(id) + " is not among the applications");
        if (std::find(seen.begin(), seen.end(), id) != seen.end())
            return bad(JoinPlace(at, "application"),
                       "a second menu for application " + std::to_string(id));
        seen.push_back(id);
        for (const auto& [name, value] : menu.items())
        {
            if (name == "application" || name == "entries")
                continue;
            const auto field = std::find_if(std::begin(kMenuFields), std::end(kMenuFields),
                                            [&](const SField& f) { return name == f.name; });
            if (field == std::end(kMenuFields))
                return bad(JoinPlace(at, name), "no such field of a menu");
            std::vector<std::uint8_t> bytes;
            std::string why;
            if (!FieldBytes(ENodeKind::kPopupMenu, field->parameter, value, bytes, why))
                return bad(JoinPlace(at, name), why);
        }
        // Unlike an entry list, a menu's entries list must be present, even if empty.
        if (!menu.contains("entries"))
            return bad(JoinPlace(at, "entries"), "a list of entries is wanted");
        if (!CheckList(menu["entries"], JoinPlace(at, "entries"), 1, total, place, problem))
            return false;
    }
    return true;
}

// Replaces the list's contents with the document's entries, recursing into sub-menus; answers 0 or
// the first failure's status.
int CPopupMenuCopy::WriteList(const Path& list, const nlohmann::json& entries)
{
    OBJECT_KEY keys[kKeySlots];
    // The list is emptied from its end, then built again in the document's order.
    for (std::uint64_t i = Count(list); i-- > 0;)
    {
        Keys(list, K(kParamAddPopupEntry, static_cast<std::uint32_t>(i)), keys);
        std::vector<std::uint8_t> none;
        if (const OSErr16 result = mCtl.Request(kCmdDelete, keys, none); result != kNoErr)
            return mCtl.Fail("import: delete pop-up entry " + UKeyPathText::Format(keys), result);
    }
    for (const nlohmann::json& entry : entries)
    {
        std::vector<std::uint8_t> index(2);
        if (!Keys(list, K(kParamAddPopupEntry), keys))
            return mCtl.Fail("import: a pop-up entry too deep", kErrMalformed);
        if (const OSErr16 result = mCtl.Request(kCmdCreate, keys, index); result != kNoErr)
            return mCtl.Fail("import: add pop-up entry " + UKeyPathText::Format(keys), result);
        // Create answers the new entry's index as two little-endian bytes: {3, 0} gives 3.
        const auto at = static_cast<std::uint32_t>(index[0] | (index[1] << 8));
        const Path entryPath = Below(list, K(kParamEntry, at));
        for (const SField& field : kEntryFields)
        {
            std::vector<std::uint8_t> bytes;
            std::string problem;
            // A field missing from the document is written as zero bytes of its spec size, so
            // every field of a new entry is set explicitly.
            if (entry.contains(field.name))
                FieldBytes(ENodeKind::kPopupEntry, field.parameter, entry[field.name], bytes,
                           problem);
            else
                bytes.assign(CParameterSchema::Find(ENodeKind::kPopupEntry, field.parameter)->size,
                             0);
            Keys(entryPath, K(field.parameter), keys);
            if (const OSErr16 result = mCtl.Request(kCmdSet, keys, bytes); result != kNoErr)
                return mCtl.Fail("import: pop-up entry " + UKeyPathText::Format(keys), result);
        }
        // Sub-entries are written under the new entry's own path.
        if (entry.contains("entries"))
            if (const int status = WriteList(entryPath, entry["entries"]); status != 0)
                return status;
    }
    return 0;
}

// Makes the tablet's menus match the document in three steps. It deletes the menus of applications
// the document lacks, then re-reads what remains, then creates or rewrites each menu that differs.
int CPopupMenuCopy::Write(std::uint32_t tablet, const nlohmann::json& menus)
{
    std::vector<std::uint64_t> wanted;
    for (const nlohmann::json& menu : menus)
        wanted.push_back(menu["application"].get<std::uint64_t>());
    OBJECT_KEY keys[kKeySlots];
    std::vector<std::uint64_t> apps = MenuApplications(tablet);
    // Goes from the last menu down; m-- > 0 stops after index 0.
    for (std::size_t m = apps.size(); m-- > 0;)
    {
        // The menu for all applications is the tablet's own and stays.
        if (apps[m] == 0 || std::find(wanted.begin(), wanted.end(), apps[m]) != wanted.end())
            continue;
        UKeyPathText::Fill(
            {K(kParamTablet, tablet), K(kParamAddPopupMenu, static_cast<std::uint32_t>(m))}, keys);
        std::vector<std::uint8_t> none;
        if (const OSErr16 result = mCtl.Request(kCmdDelete, keys, none); result != kNoErr)
            return mCtl.Fail(
                "import: delete the pop-up menu of application " + std::to_string(apps[m]), result);
    }
    nlohmann::ordered_json current;
    // Re-read after the deletions, so current and the apps list from the next line have the same
    // menu order.
    if (const int status = Read(tablet, current); status != 0)
        return status;
    apps = MenuApplications(tablet);
    for (const nlohmann::json& menu : menus)
    {
        const std::uint64_t app = menu["application"].get<std::uint64_t>();
        auto found = std::find(apps.begin(), apps.end(), app);
        // current is converted to nlohmann::json so it can be compared with the document. Objects
        // then compare by key and value, whatever their key order.
        if (found != apps.end() &&
            nlohmann::json::parse(current[found - apps.begin()].dump()) == menu)
            continue; // already as the document has it
        // A menu for a new application is created and its identifier appended, so its position in
        // apps is taken as its menu index.
        if (found == apps.end())
        {
            std::uint32_t at = 0;
            if (const int status = mCtl.CreateForApplication(
                    tablet, kParamAddPopupMenu, kParamPopup, app, "the pop-up menu", at);
                status != 0)
                return status;
            apps.push_back(app);
            found = apps.end() - 1;
        }
        const Path menuPath = {K(kParamTablet, tablet),
                               K(kParamPopup, static_cast<std::uint32_t>(found - apps.begin()))};
        for (const SField& field : kMenuFields)
        {
            // Menu fields the document leaves out keep their values on the tablet, unlike entry
            // fields, which are rewritten.
            if (!menu.contains(field.name))
                continue;
            std::vector<std::uint8_t> bytes;
            std::string problem;
            FieldBytes(ENodeKind::kPopupMenu, field.parameter, menu[field.name], bytes, problem);
            Keys(menuPath, K(field.parameter), keys);
            if (const OSErr16 result = mCtl.Request(kCmdSet, keys, bytes); result != kNoErr)
                return mCtl.Fail("import: pop-up menu " + UKeyPathText::Format(keys), result);
        }
        // The entry list is always rewritten whole, once a menu differs at all.
        if (const int status = WriteList(menuPath, menu["entries"]); status != 0)
            return status;
    }
    return 0;
}
