// tabletctl export and import: a copy of the user's settings as a JSON document.
#include "driver/CSettingsBackup.h"

#include "driver/CDeviceProfile.h"
#include "driver/CPopupMenuCopy.h"
#include "driver/UKeyPathText.h"
#include "driver/UValueBytes.h"
#include "driver/UValueText.h"
#include "link/DriverProtocol.h"
#include "link/ECommand.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
// The value an export's "format" member holds; CheckDocument refuses any document whose "format"
// differs.
constexpr const char* kExportFormat = "penvia-tabletctl-settings";
// Joins an object's text and an application id into a settings label, as in "tablet:0/pen:1
// app:7"; CheckDocument splits labels at it again.
constexpr const char* kAppMark = " app:";
// Prefix of a tablet's object text and of each "popup-menus" member: tablet index 3 gives
// "tablet:3".
constexpr const char* kTabletWord = "tablet:";

// One element of a key path, addressed by index unless a mode is given, with selector 0 unless one
// is given.
OBJECT_KEY K(std::uint16_t parameter, std::uint32_t selector = 0, std::uint32_t mode = kAddrByIndex)
{
    return UKeyPathText::Key(parameter, selector, mode);
}

/// Parses a document, refusing one in which an object names a member twice (JSON would
/// silently keep the last): false with the place of the second one, or an empty place for a
/// text that is no JSON at all.
bool ParseWithoutDuplicates(const std::string& text, nlohmann::json& document,
                            std::string& duplicate)
{
    // Where the parser is: per open container its member names (objects) or its count of
    // elements (arrays), and the place it has as text.
    struct SFrame
    {
        // True for an object, false for an array.
        bool object = false;
        // Member names seen so far in this object, kept to spot a second use of one.
        std::vector<std::string> names;
        // Finished elements of this array so far, which is the index of the next one.
        std::size_t elements = 0;
        // The container's own place, as in "settings.driver" or "applications[2]"; the outermost
        // container has an empty place.
        std::string place;
    };
    // Stack of open containers, innermost last; key is the latest member name and names the value
    // that follows it.
    std::vector<SFrame> frames;
    std::string key;
    // Builds the place of the value about to come: for an object the parent's place, a dot and the
    // key (no dot under the outermost object, so "settings" not ".settings"); for an array the
    // parent's place and the element count, as in "applications[0]".
    const auto placeOfNext = [&]() -> std::string
    {
        if (frames.empty())
            return "the whole file";
        const SFrame& frame = frames.back();
        return frame.object ? frame.place + (frame.place.empty() ? "" : ".") + key
                            : frame.place + "[" + std::to_string(frame.elements) + "]";
    };
    // Counts one finished element when the innermost container is an array; objects count nothing.
    const auto ended = [&]
    {
        if (!frames.empty() && !frames.back().object)
            ++frames.back().elements;
    };
    using Event = nlohmann::json::parse_event_t;
    // Always returns true, so nothing is dropped from the parsed document; the callback only
    // tracks places and notes duplicates.
    const nlohmann::json::parser_callback_t callback =
        [&](int, Event event, nlohmann::json& parsed)
    {
        switch (event)
        {
        case Event::object_start:
        case Event::array_start:
            // The outermost container gets an empty place rather than "the whole file", so its
            // members read as bare names.
            frames.push_back({event == Event::object_start, {}, 0,
                              frames.empty() ? std::string() : placeOfNext()});
            break;
        case Event::key:
        {
            // On a key event the parsed value holds the member name as a string.
            key = parsed.get<std::string>();
            auto& names = frames.back().names;
            // Only the first duplicate is kept; later keys are still added so the stack stays
            // consistent. Names are per frame, so the same name in two different objects is not a
            // duplicate.
            if (duplicate.empty() && std::find(names.begin(), names.end(), key) != names.end())
                duplicate = placeOfNext();
            names.push_back(key);
            break;
        }
        case Event::object_end:
        case Event::array_end:
            // Pops before counting, so a finished inner container counts as one element of the
            // array around it.
            frames.pop_back();
            ended();
            break;
        case Event::value:
            ended();
            break;
        }
        return true;
    };
    // With exceptions off, malformed or cut-short text yields a discarded value instead of
    // throwing.
    document = nlohmann::json::parse(text, callback, false);
    if (document.is_discarded())
    {
        // A duplicate met before the syntax error is cleared, so the caller reports the text as no
        // JSON at all.
        duplicate.clear();
        return false;
    }
    return duplicate.empty();
}

/// The object kind an export's object text stands for, without asking the driver.
bool KindOfObjectText(const std::string& object, ESettingObject& kind)
{
    // Looks at the word before ':' in the part after the first slash. "tablet:0/pen:2" gives
    // "pen"; "tablet:0" (no slash) gives a tablet; "app:5" with no slash gives an application;
    // "tablet:0/tablet:1" and any other word fail.
    const std::size_t slash = object.find('/');
    const std::string last = object.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string word = last.substr(0, last.find(':'));
    if (object == "driver")
        kind = ESettingObject::kDriver;
    else if (word == "tablet" && slash == std::string::npos)
        kind = ESettingObject::kTablet;
    else if (word == "pen")
        kind = ESettingObject::kPen;
    else if (word == "puck")
        kind = ESettingObject::kPuck;
    else if (word == "app" && slash == std::string::npos)
        kind = ESettingObject::kApplication;
    else
        return false;
    return true;
}

/// The value a document gives a setting, as the driver stores it; false with the problem.
bool SettingBytes(const SSettingName& row, const nlohmann::json& value,
                  std::vector<std::uint8_t>& bytes, std::string& problem)
{
    // A parameter without a schema entry is treated like a read-only one and refused.
    const SParamSpec* paramSpec = CParameterSchema::Find(row.leafKind, row.parameter);
    if (paramSpec == nullptr || paramSpec->Has(kParamReadOnly))
    {
        problem = "read only";
        return false;
    }
    std::string valueText;
    // An integer parameter needs a JSON integer; its dump is the decimal text (5 gives "5"), so
    // both branches end in the same text parser.
    if (paramSpec->IsInteger())
    {
        if (!value.is_number_integer())
        {
            problem = "a whole number is wanted";
            return false;
        }
        valueText = value.dump();
    }
    else if (!value.is_string())
    {
        problem =
            std::string("a text is wanted (") + CSettingNames::KindText(paramSpec->format) + ")";
        return false;
    }
    else
        valueText = value.get<std::string>();
    // The buffer is sized to the parameter and zeroed before Parse fills it.
    bytes.assign(paramSpec->size, 0);
    if (!UValueText::Parse(paramSpec->format, paramSpec->size, valueText, bytes, problem))
        return false;
    // The range is checked on the parsed bytes read back as an integer, signed only for kSigned.
    // With a row of 0 to 100, 150 yields "150 is out of range 0 to 100". Rows with the default
    // maximum -1 below minimum 0 skip this.
    if (row.HasRange())
    {
        const std::int64_t n = UValueBytes::ToInteger(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            paramSpec->format == EValueFormat::kSigned);
        if (n < row.minimum || n > row.maximum)
        {
            problem = valueText + " is out of range " + std::to_string(row.minimum) + " to " +
                      std::to_string(row.maximum);
            return false;
        }
    }
    return true;
}
} // namespace

// Unsigned and signed formats become JSON numbers; every other format becomes the text
// UValueText::Format gives, the same text SettingBytes parses back on import.
nlohmann::ordered_json CSettingsBackup::JsonValue(EValueFormat format,
                                                  const std::vector<std::uint8_t>& bytes)
{
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (format == EValueFormat::kUnsigned)
        return static_cast<std::uint64_t>(UValueBytes::ToInteger(raw));
    if (format == EValueFormat::kSigned)
        return UValueBytes::ToInteger(raw, true);
    return UValueText::Format(format, bytes);
}

// Tablet indexes in the order mCtl.Objects() lists them.
std::vector<std::uint32_t> CSettingsBackup::Tablets()
{
    std::vector<std::uint32_t> tablets;
    for (const CTabletCtl::SObjects::STablet& tablet : mCtl.Objects().tablets)
        tablets.push_back(tablet.index);
    return tablets;
}

// Application ids in the order mCtl.Objects() lists them; RemoveApplications uses an id's position
// in this list as the index it deletes.
std::vector<std::uint64_t> CSettingsBackup::ApplicationIds()
{
    std::vector<std::uint64_t> ids;
    for (const CTabletCtl::SObjects::SApplication& app : mCtl.Objects().applications)
        ids.push_back(app.id);
    return ids;
}

// Every object whose settings travel: "driver" first, then per tablet its own target, its
// per-application controls sets, and one target per tool record. Pens and pucks are numbered
// separately by first appearance of (serial, type): records pen A, pen A for app 5, pen B give
// pen:0, pen:0 with "5", and pen:1.
std::vector<CSettingsBackup::Target> CSettingsBackup::Targets()
{
    std::vector<Target> targets = {{"driver", ""}};
    // Copied: reading the controls sets below asks the driver, which may read the objects anew.
    const std::vector<CTabletCtl::SObjects::STablet> tablets = mCtl.Objects().tablets;
    for (const CTabletCtl::SObjects::STablet& held : tablets)
    {
        const std::string tablet = kTabletWord + std::to_string(held.index);
        targets.emplace_back(tablet, "");
        // The controls sets of applications with tablet controls of their own.
        for (const std::uint64_t app : ControlsApplications(held.index))
            if (app != 0)
                targets.emplace_back(tablet, std::to_string(app));
        std::vector<std::pair<std::uint64_t, std::uint64_t>> pens, pucks; // serial, type
        for (const CTabletCtl::SObjects::SRecord& record : held.records)
        {
            // Any tool type that is not a puck type counts as a pen.
            const bool pen = !CDeviceProfile::IsPuckType(static_cast<std::uint16_t>(record.type));
            auto& tools = pen ? pens : pucks;
            const auto tool = std::make_pair(record.serial, record.type);
            // A (serial, type) pair seen before keeps its position, so all records of one tool
            // share one number.
            auto known = std::find(tools.begin(), tools.end(), tool);
            if (known == tools.end())
                known = tools.insert(tools.end(), tool);
            // A record with app 0 is the tool's own record and gets an empty application text.
            targets.emplace_back(tablet + (pen ? "/pen:" : "/puck:") +
                                     std::to_string(known - tools.begin()),
                                 record.app == 0 ? "" : std::to_string(record.app));
        }
    }
    return targets;
}

// Resolves the target, builds its label (for example "tablet:0/pen:1 app:5"), then reads every row
// offered for the object's kind, using only control rows when the object is for an application.
// When all is given it receives every value read; values keeps only the writable ones with a
// default that differ from it. Returns 0, or the failure status of the resolve or of the first
// read.
int CSettingsBackup::ChangedSettings(const Target& target, std::string& label,
                                     std::vector<SNamedValue>& values,
                                     std::vector<SNamedValue>* all)
{
    SObjectRef ref;
    if (const int status = mCtl.ResolveObject(target.first, target.second, ref); status != 0)
        return status;
    // This label is the key of the document's settings member and the label SWrite entries are
    // matched by.
    label = target.first + (target.second.empty() ? "" : kAppMark + target.second);
    for (const SSettingName& row : CSettingNames::All())
    {
        if (!CSettingNames::Offers(row, ref.kind, ref.appId != 0))
            continue;
        SNamedValue value;
        const OSErr16 result = mCtl.ReadNamed(ref, row, value);
        // A missing optional value, such as a pen without an eraser, is skipped; a missing
        // required one fails the whole export or import.
        if (result == kErrNotFound && row.optional)
            continue;
        if (result != kNoErr)
            return mCtl.Fail("export " + label + " " + row.name, result);
        if (all != nullptr)
            all->push_back(value);
        // Only writable values with a default travel; an unchanged one is left out.
        const SParamSpec* paramSpec = CParameterSchema::Find(row.leafKind, row.parameter);
        if (paramSpec == nullptr || paramSpec->Has(kParamReadOnly) || !value.hasDefault ||
            value.value == value.defaultValue)
            continue;
        values.push_back(std::move(value));
    }
    return 0;
}

// Unlike tool settings, every application row is written whether changed or not, so an import can
// set each one on an application it makes anew.
int CSettingsBackup::ApplicationEntry(const std::string& id, nlohmann::ordered_json& entry)
{
    SObjectRef ref;
    if (const int status = mCtl.ResolveObject("", id, ref); status != 0)
        return status;
    entry = nlohmann::ordered_json::object();
    for (const SSettingName& row : CSettingNames::All())
        if (row.object == ESettingObject::kApplication)
        {
            SNamedValue value;
            if (const OSErr16 result = mCtl.ReadNamed(ref, row, value); result != kNoErr)
                return mCtl.Fail("export app:" + id + " " + row.name, result);
            entry[row.name] = JsonValue(value.format, value.value);
        }
    return 0;
}

// Builds the whole document in memory first: format, version 1, applications, changed settings,
// pop-up menus. Any failure returns its status before anything is printed or a file is opened. No
// argument prints to the output; one argument names the file.
int CSettingsBackup::Export(const std::vector<std::string>& args)
{
    if (args.size() > 1)
        return mCtl.Usage("export takes at most a file");
    // ordered_json keeps members in insertion order, so the file lists them as built here.
    nlohmann::ordered_json document = {{"format", kExportFormat}, {"version", 1}};
    auto& applications = document["applications"] = nlohmann::ordered_json::array();
    for (const std::uint64_t id : ApplicationIds())
    {
        nlohmann::ordered_json entry;
        if (const int status = ApplicationEntry(std::to_string(id), entry); status != 0)
            return status;
        applications.push_back(std::move(entry));
    }
    auto& settings = document["settings"] = nlohmann::ordered_json::object();
    for (const Target& target : Targets())
    {
        std::string label;
        std::vector<SNamedValue> values;
        if (const int status = ChangedSettings(target, label, values, nullptr); status != 0)
            return status;
        // A per-application record travels even unchanged: that it exists is a setting too.
        if (values.empty() && target.second.empty())
            continue;
        auto& changed = settings[label] = nlohmann::ordered_json::object();
        for (const SNamedValue& value : values)
            changed[value.row->name] = JsonValue(value.format, value.value);
    }
    auto& menus = document["popup-menus"] = nlohmann::ordered_json::object();
    // Each tablet's pop-up menus go under "tablet:N", read by CPopupMenuCopy.
    for (const std::uint32_t t : Tablets())
        if (const int status = CPopupMenuCopy(mCtl).Read(t, menus[kTabletWord + std::to_string(t)]);
            status != 0)
            return status;
    // Indented by two spaces, with a final newline.
    const std::string text = document.dump(2) + "\n";
    if (args.empty())
    {
        mCtl.Out() << text;
        return 0;
    }
    // Binary truncating write; a failed write or flush reports and returns 1.
    std::ofstream file(args[0], std::ios::binary | std::ios::trunc);
    if (!(file << text) || !file.flush())
    {
        mCtl.Err() << "tabletctl: cannot write " << args[0] << "\n";
        return 1;
    }
    return 0;
}

// Checks the whole document against the driver as it is now and collects what Apply needs: writes
// gets one entry per named setting, records one target per per-application label. It changes
// nothing. The first problem is reported with its place and returns 2.
int CSettingsBackup::CheckDocument(const nlohmann::json& document, const std::string& path,
                                   std::vector<SWrite>& writes, std::vector<Target>& records)
{
    // Every refusal names the file and the place, and returns 2.
    auto bad = [&](const std::string& place, const std::string& problem)
    {
        mCtl.Err() << "tabletctl: " << path << ": " << place << ": " << problem
                   << "; nothing was changed\n";
        return 2;
    };
    // Each member is tested with contains before operator[] is used on it, since the document is
    // const and operator[] must not be used on a missing key.
    if (!document.is_object() || !document.contains("format") ||
        document["format"] != kExportFormat)
        return bad("format", std::string("not a tabletctl export (\"") + kExportFormat + "\")");
    if (!document.contains("version") || document["version"] != 1)
        return bad("version", "only version 1 is read");
    const auto applications = document.find("applications");
    const auto settings = document.find("settings");
    if (applications == document.end() || !applications->is_array())
        return bad("applications", "an array of applications is wanted");
    if (settings == document.end() || !settings->is_object())
        return bad("settings", "an object of settings by object is wanted");

    std::vector<std::uint64_t> appIds;
    for (std::size_t i = 0; i < applications->size(); ++i)
    {
        const nlohmann::json& entry = (*applications)[i];
        const std::string place = "applications[" + std::to_string(i) + "]";
        if (!entry.is_object())
            return bad(place, "an object with id, name and long-name is wanted");
        // The id must be a JSON unsigned integer, nonzero and at most 0xFFFFFFFF: 4294967296 and
        // -1 are both refused.
        if (!entry.contains("id") || !entry["id"].is_number_unsigned() ||
            entry["id"].get<std::uint64_t>() > 0xFFFFFFFFu || entry["id"] == 0)
            return bad(place + ".id", "a 32-bit identifier other than 0 is wanted");
        const std::uint64_t id = entry["id"].get<std::uint64_t>();
        // Each id may appear only once; appIds grows as entries pass.
        if (std::find(appIds.begin(), appIds.end(), id) != appIds.end())
            return bad(place + ".id", "application " + std::to_string(id) + " is listed twice");
        for (const char* field : {"name", "long-name"})
        {
            if (!entry.contains(field) || !entry[field].is_string())
                return bad(place + "." + field, "a text of at most 255 bytes is wanted");
            std::vector<std::uint8_t> bytes;
            std::string problem;
            // Both names must parse as flat strings in 256 bytes, the size used again when Apply
            // sets them.
            if (!UValueText::Parse(EValueFormat::kFlatString, 256, entry[field].get<std::string>(),
                                   bytes, problem))
                return bad(place + "." + field, problem);
        }
        appIds.push_back(id);
    }
    if (appIds.size() > CSettingsStore::kMaxApplications)
        return bad("applications", "a driver holds at most " +
                                       std::to_string(CSettingsStore::kMaxApplications) +
                                       " applications");

    // Splits each label at the application mark: "tablet:0/pen:1 app:7" gives object
    // "tablet:0/pen:1" and app "7"; without the mark the app is empty.
    for (const auto& [label, values] : settings->items())
    {
        const std::string place = "settings[\"" + label + "\"]";
        const std::size_t mark = label.find(kAppMark);
        const std::string object = label.substr(0, mark);
        const std::string app =
            mark == std::string::npos ? "" : label.substr(mark + std::strlen(kAppMark));
        ESettingObject kind = ESettingObject::kDriver;
        std::uint32_t number = 0;
        // An application part is allowed only on pens, pucks and tablets, the kinds that have
        // per-application records or controls sets.
        if (!KindOfObjectText(object, kind) ||
            (!app.empty() && kind != ESettingObject::kPen && kind != ESettingObject::kPuck &&
             kind != ESettingObject::kTablet))
            return bad(place, "not an object of settings");
        // The application must be among the document's own applications, not the driver's current
        // ones, since Apply makes the driver match the document first.
        if (!app.empty() && (!UKeyPathText::ParseIndex(app, number) ||
                             std::find(appIds.begin(), appIds.end(), number) == appIds.end()))
            return bad(place, "application " + app + " is not among the applications");
        if (kind == ESettingObject::kApplication)
            return bad(place, "an application's own record travels in applications");
        // Resolved without its application: the per-application record may not exist yet, but its
        // tool or tablet must, with the kind the label names.
        if (SObjectRef ref; mCtl.ResolveObject(object, "", ref) != 0)
            return bad(place, "this driver holds no such object");
        else if (ref.kind != kind)
            return bad(place, "this driver's object is of another kind");
        if (!values.is_object())
            return bad(place, "an object of settings by name is wanted");
        // Recorded even when its settings are empty, since the record's existence is itself
        // carried by the document.
        if (!app.empty())
            records.emplace_back(object, app);
        for (const auto& [name, value] : values.items())
        {
            const std::string at = place + "." + name;
            // For a per-application label only the controls' names are found, so other tablet or
            // tool names there count as no such setting.
            const SSettingName* row = CSettingNames::Find(kind, name, !app.empty());
            if (row == nullptr)
                return bad(at, "no such setting");
            std::vector<std::uint8_t> bytes;
            std::string problem;
            if (!SettingBytes(*row, value, bytes, problem))
                return bad(at, problem);
            // The row pointer points into the static table, so WriteSettings matches a write to a
            // value by label and pointer.
            writes.push_back({label, row, std::move(bytes)});
        }
    }

    // Pop-up menus are optional; each member must be "tablet:N" for a tablet this driver holds,
    // and its menus may refer only to the document's applications.
    if (const auto menus = document.find("popup-menus"); menus != document.end())
    {
        if (!menus->is_object())
            return bad("popup-menus", "an object of menus by tablet is wanted");
        const std::vector<std::uint32_t> tablets = Tablets();
        for (const auto& [tablet, list] : menus->items())
        {
            std::string place = "popup-menus[\"" + tablet + "\"]", problem;
            std::uint32_t t = 0;
            // rfind at position 0 is a prefix test.
            if (tablet.rfind(kTabletWord, 0) != 0 ||
                !UKeyPathText::ParseIndex(tablet.substr(std::strlen(kTabletWord)), t) ||
                std::find(tablets.begin(), tablets.end(), t) == tablets.end())
                return bad(place, "this driver holds no such tablet");
            if (!CPopupMenuCopy::Check(list, appIds, place, problem))
                return bad(place, problem);
        }
    }
    return 0;
}

// Makes a new application, reads its index from the two-byte reply, and sets each application row
// from the entry. Returns 0 or the first failure.
int CSettingsBackup::CreateApplication(const nlohmann::json& entry)
{
    OBJECT_KEY keys[kKeySlots];
    UKeyPathText::Fill({K(kParamApplications), K(kParamAddApplication)}, keys);
    std::vector<std::uint8_t> reply(2);
    OSErr16 result = mCtl.Request(kCmdCreate, keys, reply);
    if (result != kNoErr)
        return mCtl.Fail("import: create application", result);
    // Little-endian: a reply of {3, 0} gives index 3.
    const auto index = static_cast<std::uint32_t>(reply[0] | (reply[1] << 8));
    SObjectRef ref;
    ref.kind = ESettingObject::kApplication;
    // The path is built from the new index directly, not by resolving the id.
    ref.path = {K(kParamApplications), K(kParamApplication, index)};
    for (const SSettingName& row : CSettingNames::All())
    {
        if (row.object != ESettingObject::kApplication)
            continue;
        const SParamSpec* paramSpec = CParameterSchema::Find(row.leafKind, row.parameter);
        const nlohmann::json& field = entry.at(row.name);
        std::vector<std::uint8_t> value(paramSpec->size);
        std::string error;
        // A text field is parsed as it stands; a number such as the id is parsed from its JSON
        // text, 7 giving "7".
        UValueText::Parse(paramSpec->format, paramSpec->size,
                          field.is_string() ? field.get<std::string>() : field.dump(), value,
                          error);
        mCtl.SettingPath(ref, row, keys);
        if ((result = mCtl.Request(kCmdSet, keys, value)) != kNoErr)
            return mCtl.Fail(std::string("import: application ") + row.name, result);
    }
    return 0;
}

// A tablet target means a per-application controls set. For a tool, the record is made from its
// own record's tool type, its tool number and serial, and the application's id.
int CSettingsBackup::CreateRecord(const SObjectRef& tool, const SObjectRef& application)
{
    if (tool.kind == ESettingObject::kTablet)
        return CreateControlsSet(tool.tablet, application.appId);
    std::uint64_t type = 0;
    mCtl.ReadNumber({tool.path[0], tool.path[1], K(kParamToolType)}, 2, type);
    // The creation record: tool type, tool number, serial, application identifier.
    const std::string bytes = UValueBytes::Integer(static_cast<std::int64_t>(type), 2) +
                              UValueBytes::Integer(static_cast<std::int64_t>(tool.toolNumber), 2) +
                              UValueBytes::Integer(static_cast<std::int64_t>(tool.serial), 4) +
                              UValueBytes::Integer(static_cast<std::int64_t>(application.appId), 4);
    std::vector<std::uint8_t> value(bytes.begin(), bytes.end());
    OBJECT_KEY keys[kKeySlots];
    // The record is made under its tablet through the add-record parameter.
    UKeyPathText::Fill({K(kParamTablet, tool.tablet), K(kParamAddRecord)}, keys);
    if (const OSErr16 result = mCtl.Request(kCmdCreate, keys, value); result != kNoErr)
        return mCtl.Fail("import: create the record of " + tool.label + " for application " +
                             std::to_string(application.appId),
                         result);
    return 0;
}

// The index of the set made is not needed here.
int CSettingsBackup::CreateControlsSet(std::uint32_t tablet, std::uint64_t app)
{
    std::uint32_t index = 0;
    return mCtl.CreateForApplication(tablet, kParamAddControls, kParamControls, app,
                                     "the tablet controls", index);
}

std::vector<std::uint64_t> CSettingsBackup::ControlsApplications(std::uint32_t tablet)
{
    // The driver counts its function sets by their pop-up menus; the controls sets are read
    // by index until there is none (a driver holds at most one per application and one more).
    std::vector<std::uint64_t> apps;
    // Index c runs from 0 through kMaxFunctionSets inclusive, stopping at the first set that
    // cannot be read; ids come back in index order, 0 included.
    for (std::uint32_t c = 0; c <= CSettingsStore::kMaxFunctionSets; ++c)
    {
        std::uint64_t app = 0;
        if (!mCtl.ReadNumber({K(kParamTablet, tablet), K(kParamControls, c), K(kParamAppId)}, 4,
                             app))
            break;
        apps.push_back(app);
    }
    return apps;
}

// Deletes every driver application whose id is not in keep. It walks from the last index to the
// first so a deletion never moves the index of one still to visit: ids [3, 5, 9] with keep [5]
// delete index 2, then index 0.
int CSettingsBackup::RemoveApplications(const std::vector<std::uint64_t>& keep)
{
    const std::vector<std::uint64_t> ids = ApplicationIds();
    for (std::size_t i = ids.size(); i-- > 0;)
    {
        if (std::find(keep.begin(), keep.end(), ids[i]) != keep.end())
            continue;
        // The driver drops the application's records, menus and controls with it.
        OBJECT_KEY keys[kKeySlots];
        UKeyPathText::Fill(
            {K(kParamApplications), K(kParamAddApplication, static_cast<std::uint32_t>(i))}, keys);
        std::vector<std::uint8_t> none;
        if (const OSErr16 result = mCtl.Request(kCmdDelete, keys, none); result != kNoErr)
            return mCtl.Fail("import: delete application " + std::to_string(ids[i]), result);
    }
    return 0;
}

// Deletes every per-application record or controls set the document does not list; targets without
// an application are never touched.
int CSettingsBackup::RemoveRecords(const std::vector<Target>& keep)
{
    for (const Target& target : Targets())
    {
        if (target.second.empty() || std::find(keep.begin(), keep.end(), target) != keep.end())
            continue;
        SObjectRef ref;
        if (const int status = mCtl.ResolveObject(target.first, target.second, ref); status != 0)
            return status;
        OBJECT_KEY keys[kKeySlots];
        std::vector<std::uint8_t> gone(1, 0);
        OSErr16 result = kNoErr;
        // A tablet's per-application controls set is deleted by kind, addressed by the application
        // id, with an empty value.
        if (ref.kind == ESettingObject::kTablet)
        {
            UKeyPathText::Fill(
                {ref.path.at(0),
                 K(kParamAddControls, static_cast<std::uint32_t>(ref.appId), kAddrByKind)},
                keys);
            gone.clear();
            result = mCtl.Request(kCmdDelete, keys, gone);
        }
        else
        {
            // A tool's per-application record is dropped by setting its presence to one zero byte.
            UKeyPathText::Fill({ref.path.at(0), ref.path.at(1), K(kParamPresence)}, keys);
            result = mCtl.Request(kCmdSet, keys, gone);
        }
        if (result != kNoErr)
            return mCtl.Fail(
                std::string("import: delete the ") +
                    (ref.kind == ESettingObject::kTablet ? "tablet controls" : "record") + " of " +
                    target.first + " for application " + target.second,
                result);
    }
    return 0;
}

// Each writable setting with a default takes the document's bytes for its label and row, or else
// its default; only those that differ from the current value are written. A setting at 5 with
// default 0 that the document leaves out is written back to 0.
int CSettingsBackup::WriteSettings(const std::vector<SWrite>& writes)
{
    // Every writable setting takes the document's value, or its default when the document
    // leaves it out (an export lists only the changed ones).
    for (const Target& target : Targets())
    {
        std::string label;
        std::vector<SNamedValue> changed, all;
        if (const int status = ChangedSettings(target, label, changed, &all); status != 0)
            return status;
        SObjectRef ref;
        // ChangedSettings has just resolved this same target, so the status is not checked again.
        mCtl.ResolveObject(target.first, target.second, ref);
        for (const SNamedValue& value : all)
        {
            const SParamSpec* paramSpec =
                CParameterSchema::Find(value.row->leafKind, value.row->parameter);
            if (paramSpec == nullptr || paramSpec->Has(kParamReadOnly) || !value.hasDefault)
                continue;
            std::vector<std::uint8_t> wanted = value.defaultValue;
            // If several writes match, the last one wins.
            for (const SWrite& write : writes)
                if (write.label == label && write.row == value.row)
                    wanted = write.value;
            // Padded with zeros or cut to the current value's size, so the comparison and the
            // write use the driver's length.
            wanted.resize(value.value.size());
            if (wanted == value.value)
                continue;
            OBJECT_KEY keys[kKeySlots];
            mCtl.SettingPath(ref, *value.row, keys);
            if (const OSErr16 result = mCtl.Request(kCmdSet, keys, wanted); result != kNoErr)
                return mCtl.Fail("import " + label + " " + value.row->name, result);
        }
    }
    return 0;
}

// Brings the driver to the document in a fixed order: drop and then update or create applications,
// drop unlisted per-application records, make the missing ones, write settings, write pop-up
// menus. Records need their applications and settings need their records, so the steps cannot be
// reordered.
int CSettingsBackup::Apply(const nlohmann::json& document, const std::vector<SWrite>& writes,
                           const std::vector<Target>& records)
{
    // CheckDocument has already checked each entry's id.
    std::vector<std::uint64_t> appIds;
    for (const nlohmann::json& entry : document["applications"])
        appIds.push_back(entry["id"].get<std::uint64_t>());
    if (const int status = RemoveApplications(appIds); status != 0)
        return status;
    // Read after the removals, so only ids that survived count as known.
    const std::vector<std::uint64_t> known = ApplicationIds();
    for (const nlohmann::json& entry : document["applications"])
    {
        const std::uint64_t id = entry["id"].get<std::uint64_t>();
        if (std::find(known.begin(), known.end(), id) != known.end())
        {
            // A known application takes the document's names.
            SObjectRef ref;
            mCtl.ResolveObject("", std::to_string(id), ref);
            // Both names are written whether or not they differ.
            for (const char* name : {"name", "long-name"})
            {
                const SSettingName* row = CSettingNames::Find(ESettingObject::kApplication, name);
                std::vector<std::uint8_t> bytes(
                    CParameterSchema::Find(row->leafKind, row->parameter)->size);
                std::string error;
                UValueText::Parse(EValueFormat::kFlatString, bytes.size(),
                                  entry[name].get<std::string>(), bytes, error);
                OBJECT_KEY keys[kKeySlots];
                mCtl.SettingPath(ref, *row, keys);
                if (const OSErr16 result = mCtl.Request(kCmdSet, keys, bytes); result != kNoErr)
                    return mCtl.Fail("import: application " + std::to_string(id) + " " + name,
                                     result);
            }
        }
        else if (const int status = CreateApplication(entry); status != 0)
            return status;
    }
    if (const int status = RemoveRecords(records); status != 0)
        return status;
    // Named before any is made: making a record has the objects read anew.
    const auto targets = Targets();
    std::vector<std::pair<SObjectRef, SObjectRef>> missing; // the tool, the application
    // A listed record that is not yet a target must be made; its tool (resolved without an
    // application) and its application are both resolved before any is made.
    for (const Target& record : records)
        if (std::find(targets.begin(), targets.end(), record) == targets.end())
        {
            auto& [tool, application] = missing.emplace_back();
            if (const int status = mCtl.ResolveObject(record.first, "", tool); status != 0)
                return status;
            if (const int status = mCtl.ResolveObject("", record.second, application);
                status != 0)
                return status;
        }
    for (const auto& [tool, application] : missing)
        if (const int status = CreateRecord(tool, application); status != 0)
            return status;
    // Settings come after record creation so that Targets, read anew inside, includes the new
    // records.
    if (const int status = WriteSettings(writes); status != 0)
        return status;
    if (const auto menus = document.find("popup-menus"); menus != document.end())
        for (const auto& [tablet, list] : menus->items())
        {
            std::uint32_t t = 0;
            // The "tablet:" prefix is skipped; CheckDocument has already checked the rest is a
            // held tablet.
            UKeyPathText::ParseIndex(tablet.substr(std::strlen(kTabletWord)), t);
            if (const int status = CPopupMenuCopy(mCtl).Write(t, list); status != 0)
                return status;
        }
    return 0;
}

// Reads the file, parses it refusing duplicate names, checks it all, then applies it inside one
// driver transaction and saves. Returns 2 for a bad file or document, 1 when another import runs,
// else the failing step's status.
int CSettingsBackup::Import(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return mCtl.Usage("import takes a file");
    const std::string& path = args[0];
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // The whole file is read into memory at once.
    if (!file || !(text << file.rdbuf()))
    {
        mCtl.Err() << "tabletctl: cannot read " << path << "\n";
        return 2;
    }
    nlohmann::json document;
    std::string duplicate;
    // An empty duplicate place means the text is no JSON; otherwise it names the second
    // occurrence.
    if (!ParseWithoutDuplicates(text.str(), document, duplicate))
    {
        mCtl.Err() << "tabletctl: " << path << ": "
                   << (duplicate.empty()
                           ? "the whole file: not a JSON document (or cut short)"
                           : duplicate + ": a name given twice in one object")
                   << "; nothing was changed\n";
        return 2;
    }
    // Everything is checked before anything is changed; a bad place is named and ends it.
    std::vector<SWrite> writes;
    std::vector<Target> records;
    if (const int status = CheckDocument(document, path, writes, records); status != 0)
        return status;

    // The document's changes are made as one: until they are all made the driver keeps a copy
    // of its settings, which it puts back when one is refused or this connection is lost (the
    // tool stopped, say); nobody else changes anything meanwhile, and a save keeps the copy.
    if (const OSErr16 result = mCtl.BeginChangesAsOne(); result != kNoErr)
    {
        // Busy means another transaction is open; nothing is touched and 1 is returned.
        if (result == kErrBusy)
        {
            mCtl.Err() << "tabletctl: " << path
                       << ": another import is under way; nothing was changed\n";
            return 1;
        }
        return mCtl.Fail("import: begin", result);
    }
    if (const int status = Apply(document, writes, records); status != 0)
    {
        // Ending with false asks the driver to put its copy back. The driver-went-away message is
        // shown only when that end fails and Apply's status is 3.
        const OSErr16 result = mCtl.EndChangesAsOne(false);
        mCtl.Err() << "tabletctl: " << path
                   << (result == kNoErr || status != 3
                           ? ": the driver took none of it; nothing was changed\n"
                           : ": the driver went away; it keeps what it had before\n");
        // The driver refused what the document holds: the document does not fit it.
        return status == 1 ? 2 : status;
    }
    // Ending with true keeps every change made inside the transaction.
    if (const OSErr16 result = mCtl.EndChangesAsOne(true); result != kNoErr)
        return mCtl.Fail("import: keep the changes", result);
    OBJECT_KEY keys[kKeySlots];
    // The save is asked for by a get request on the save parameter with a one-byte value.
    UKeyPathText::Fill({K(kParamSave)}, keys);
    std::vector<std::uint8_t> value(1);
    if (const OSErr16 result = mCtl.Request(kCmdGet, keys, value); result != kNoErr)
        return mCtl.Fail("import: save", result);
    return 0;
}
