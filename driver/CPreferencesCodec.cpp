// The preferences document: what users changed in the settings tree, as JSON.
#include "driver/CPreferencesCodec.h"

#include "driver/CTreeBuilder.h"
#include "driver/UValueBytes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <utf8cpp/utf8.h>

using nlohmann::json;

namespace
{
using UV = UValueBytes;
// Decode refuses a document whose "format" differs from this name or whose "version" exceeds this
// number, so a driver rejects documents of a later format rather than misreading them.
constexpr const char* kFormatName = "tabletdriver-preferences";
constexpr int kFormatVersion = 1;
/// A string value that is not UTF-8 text, held as {"bytes": "<hex>"}.
constexpr const char* kBytesKey = "bytes";

// Each byte becomes two lowercase digits, high nibble first: the byte 165 gives kDigits[165 >> 4]
// = 'a' and kDigits[165 & 15] = '5', so the text is always twice the length of the bytes, and
// empty bytes give empty text.
std::string Hex(const std::string& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes)
    {
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 15]);
    }
    return text;
}

// Takes back what Hex writes, in upper- or lowercase digits; an odd length fails before bytes is
// touched, while a bad pair found later fails with bytes holding the pairs decoded so far, so
// callers must not use bytes on false.
bool FromHex(const std::string& text, std::string& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        unsigned value = 0;
        // sscanf alone would accept a pair such as " 5", "+5" or "5g" by skipping space, taking a
        // sign or stopping early, so both characters are also checked to be hex digits.
        if (std::sscanf(text.substr(i, 2).c_str(), "%2x", &value) != 1 ||
            !std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        bytes.push_back(static_cast<char>(value));
    }
    return true;
}

// The JSON shape follows the parameter's format: integers as numbers, text as strings, int32 lists
// as arrays, and every other format as a hex string, which DecodeValue takes back under the same
// format.
json EncodeValue(const SParamSpec& paramSpec, const std::string& bytes)
{
    switch (paramSpec.format)
    {
    case EValueFormat::kUnsigned:
        // The cast makes nlohmann store an unsigned JSON number, which DecodeValue then checks
        // against the signed range.
        return static_cast<std::uint64_t>(UV::ToInteger(bytes));
    case EValueFormat::kSigned:
        return UV::ToInteger(bytes, true);
    case EValueFormat::kFlatString:
        // Strings arrive as bytes; those that are not UTF-8 cannot be JSON text and are kept as
        // hex, so that a save stores every byte the driver took.
        if (utf8::is_valid(bytes.begin(), bytes.end()))
            return bytes;
        // The object form cannot be mistaken for text: DecodeValue takes a plain string as the raw
        // bytes and only an object whose single key is "bytes" as hex.
        return json{{kBytesKey, Hex(bytes)}};
    case EValueFormat::kInt32List:
    {
        json list = json::array();
        // Only whole 4-byte groups are listed: 12 bytes give 3 numbers.
        for (std::size_t i = 0; i < bytes.size() / 4; ++i)
            list.push_back(UV::Int32At(bytes, i));
        return list;
    }
    default:
        return Hex(bytes);
    }
}

// Turns JSON back into the driver's bytes for the parameter; false when the JSON type is wrong or
// the value does not fit the parameter, and bytes may already have been changed by then.
bool DecodeValue(const SParamSpec& paramSpec, const json& value, std::string& bytes)
{
    switch (paramSpec.format)
    {
    case EValueFormat::kUnsigned:
    case EValueFormat::kSigned:
    {
        // An unsigned number beyond the signed range would turn negative in the conversion.
        if (!value.is_number_integer() ||
            (value.is_number_unsigned() &&
             value.get<std::uint64_t>() >
                 static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
            return false;
        // The number is written in paramSpec.size bytes and read back with the parameter's
        // signedness; a number that those bytes cannot hold reads back as a different number and
        // is refused.
        const std::int64_t number = value.get<std::int64_t>();
        bytes = UV::Integer(number, paramSpec.size);
        return UV::ToInteger(bytes, paramSpec.format == EValueFormat::kSigned) == number;
    }
    case EValueFormat::kFlatString:
        if (value.is_string())
            bytes = value.get<std::string>();
        else if (auto hex = value.is_object() ? value.find(kBytesKey) : value.end();
                 value.is_object() && value.size() == 1 && hex != value.end() && hex->is_string())
        {
            if (!FromHex(hex->get<std::string>(), bytes))
                return false;
        }
        else
            return false;
        // Text of more than 255 bytes, or with an embedded NUL, is refused whether it came as a
        // string or as hex.
        return bytes.size() <= 255 && bytes.find('\0') == std::string::npos;
    case EValueFormat::kInt32List:
        // The list must fill the parameter exactly: a 16-byte parameter takes exactly 4 numbers.
        if (!value.is_array() || value.size() * 4 != paramSpec.size)
            return false;
        bytes.clear();
        for (const json& item : value)
        {
            // Each item is compared with the int32 range in 64 bits before it is narrowed, so
            // 2147483648 is refused instead of wrapping.
            if (!item.is_number_integer() ||
                item.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                item.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
                return false;
            bytes += UV::Integer(item.get<std::int32_t>(), 4);
        }
        return true;
    case EValueFormat::kMetaString:
        // Meta strings come as hex of whole 4-byte units, at most 256 bytes (64 units), and the
        // decoded bytes pass through UV::TrimMeta before they are stored.
        if (!value.is_string() || !FromHex(value.get<std::string>(), bytes) ||
            bytes.size() % 4 != 0 || bytes.size() > 256)
            return false;
        bytes = UV::TrimMeta(bytes);
        return true;
    default:
        // Any other format is a hex string that must decode to exactly paramSpec.size bytes.
        return value.is_string() && FromHex(value.get<std::string>(), bytes) &&
               bytes.size() == paramSpec.size;
    }
}

// Selector 0 is left out of the name, so parameter 7 gives "7" with selector 0 and "7:2" with
// selector 2; CApplier::Value reads both forms back.
std::string ValueName(const SStoredValue& value)
{
    return value.selector == 0
               ? std::to_string(value.parameter)
               : std::to_string(value.parameter) + ":" + std::to_string(value.selector);
}

// Always three fields, e.g. "3:0:1", the pattern CApplier::Node parses with %u:%u:%u to find the
// child again.
std::string ChildName(const SSettingsNode& child)
{
    return std::to_string(child.segment.parameter) + ":" + std::to_string(child.segment.selector) +
           ":" + std::to_string(child.segment.mode);
}

/// The user values of a node and its fixed children; null when there are none.
json EncodeNode(const SSettingsNode& node)
{
    // encoded starts as an empty object, so a node with nothing saved encodes as {}, and callers
    // such as the children loop below test empty() to leave it out.
    json encoded = json::object();
    json values = json::object();
    for (const SStoredValue& value : node.userValues)
        if (const SParamSpec* paramSpec = CParameterSchema::Find(node.kind, value.parameter))
            values[ValueName(value)] = EncodeValue(*paramSpec, value.bytes);
    if (!values.empty())
        encoded["values"] = std::move(values);
    json children = json::object();
    for (const auto& child : node.children)
    {
        // The recursion covers the whole fixed subtree; a child is written only when something at
        // or below it holds a user value.
        json part = EncodeNode(*child);
        if (!part.empty())
            children[ChildName(*child)] = std::move(part);
    }
    if (!children.empty())
        encoded["children"] = std::move(children);
    return encoded;
}

// Each pop-up entry becomes its node encoding plus, for an entry with entries of its own, an
// "entries" array, recursing through nested levels in order; CApplier::Entries rebuilds them in
// the same order.
json EncodeEntries(const SSettingsNode& menu)
{
    json entries = json::array();
    for (const auto& entry : menu.entries)
    {
        json item = EncodeNode(*entry);
        if (!entry->entries.empty())
            item["entries"] = EncodeEntries(*entry);
        entries.push_back(std::move(item));
    }
    return entries;
}

/// Applies encoded values to a node and its fixed children.
class CApplier
{
public:
    // Problems are added to the caller's vector as "place: problem" instead of stopping, so one
    // bad part leaves the rest of the document applied; the vector must outlive the applier.
    explicit CApplier(std::vector<std::string>& warnings) : mWarnings(warnings) {}

    // Applies "values", then "children"; absent or non-object parts are skipped without a warning,
    // while an encoded node that is not an object gets one.
    void Node(const json& encoded, SSettingsNode& node, const std::string& where)
    {
        if (!encoded.is_object())
            return Warn(where, "not an object");
        if (auto values = encoded.find("values"); values != encoded.end() && values->is_object())
            for (auto it = values->begin(); it != values->end(); ++it)
                Value(it.key(), it.value(), node, where);
        if (auto children = encoded.find("children");
            children != encoded.end() && children->is_object())
            for (auto it = children->begin(); it != children->end(); ++it)
            {
                unsigned parameter = 0, selector = 0, mode = 0;
                char extra = 0;
                SSettingsNode* child = nullptr;
                // The trailing %c makes a key with extra characters return 4 and be refused, so
                // only an exact "a:b:c" matches; parameter is checked to fit 16 bits before the
                // narrowing cast.
                if (std::sscanf(it.key().c_str(), "%u:%u:%u%c", &parameter, &selector, &mode,
                                &extra) == 3 &&
                    parameter <= 0xFFFF)
                    child = node.FindChild(static_cast<std::uint16_t>(parameter), selector, mode);
                if (child == nullptr)
                    Warn(where + "/" + it.key(), "no such part");
                else
                    Node(it.value(), *child, where + "/" + it.key());
            }
    }

    // Replaces the menu's entries wholesale: they are cleared first, so a list that is not an
    // array leaves the menu with no entries rather than unchanged.
    void Entries(const json& list, SSettingsNode& menu, const std::string& where, int depth)
    {
        menu.entries.clear();
        // depth is 0 for a menu's top list and grows by one per sub-menu, so lists at depths 0 to
        // 8, nine levels, are built and deeper ones are warned about.
        if (!list.is_array() || depth > 8)
            return Warn(where, "not a list of entries");
        // At most 256 entries per list are taken; later items are dropped without a warning.
        for (std::size_t i = 0; i < list.size() && i < 256; ++i)
        {
            auto entry = std::make_unique<SSettingsNode>(ENodeKind::kPopupEntry);
            const std::string at = where + "[" + std::to_string(i) + "]";
            // Each entry is built as a fresh pop-up entry node, so its values are checked against
            // that kind's schema; an item that is not an object still yields an entry, after a
            // warning.
            Node(list[i], *entry, at);
            if (list[i].is_object() && list[i].contains("entries"))
                Entries(list[i]["entries"], *entry, at, depth + 1);
            menu.entries.push_back(std::move(entry));
        }
    }

    void Warn(const std::string& where, const std::string& what)
    {
        mWarnings.push_back(where + ": " + what);
    }

private:
    // name is "parameter" or "parameter:selector" as ValueName writes them; trailing text makes
    // sscanf return 3, and the value is refused.
    void Value(const std::string& name, const json& value, SSettingsNode& node,
               const std::string& where)
    {
        unsigned parameter = 0, selector = 0;
        char extra = 0;
        const int fields = std::sscanf(name.c_str(), "%u:%u%c", &parameter, &selector, &extra);
        const SParamSpec* paramSpec =
            (fields == 1 || fields == 2) && parameter <= 0xFFFF
                ? CParameterSchema::Find(node.kind, static_cast<std::uint16_t>(parameter))
                : nullptr;
        std::string bytes;
        if (paramSpec == nullptr || paramSpec->Has(kParamReadOnly) ||
            !DecodeValue(*paramSpec, value, bytes))
            return Warn(where + " " + name, "not a setting of this kind, or a bad value");
        // The selector is mapped to the one the store keys values by, so the profile lookup and
        // SetUser below use the same key.
        const std::uint32_t stored = CParameterSchema::StoredSelector(*paramSpec, selector);
        const std::string* base = node.FindProfile(paramSpec->parameter, stored);
        // A value equal to the profile's, or to zero when the profile has none, is not stored as a
        // user value unless the parameter has kParamNoDefault, so a save holds only real changes.
        if (base != nullptr ? *base == bytes : bytes == UV::Zero(*paramSpec))
        {
            if (!paramSpec->Has(kParamNoDefault))
                return;
        }
        node.SetUser(paramSpec->parameter, stored, std::move(bytes));
    }

    std::vector<std::string>& mWarnings;
};

// Missing keys, non-numbers, negative numbers and numbers above 4294967295 all read as 0, so
// callers get 0 instead of an exception.
std::uint32_t U32(const json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_number_unsigned() &&
                   it->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
               ? it->get<std::uint32_t>()
               : 0;
}

// Declared here so the public methods below can call them; they are defined in the second
// anonymous namespace and can throw json::exception, which those methods catch.
json EncodeDocument(CSettingsStore& store);
bool DecodeDocument(const std::string& text, CSettingsStore& store, std::string& error,
                    std::vector<std::string>& warnings);
void ApplyTablet(const json& item, SSettingsNode& tablet, CSettingsStore& store, CApplier& apply);
} // namespace

// dump(1) indents one space per level and the text ends with a newline; dump throws on string
// values that are not valid UTF-8, which is why EncodeValue turns such strings into hex first.
bool CPreferencesCodec::Encode(CSettingsStore& store, std::string& text, std::string& error)
{
    try
    {
        text = EncodeDocument(store).dump(1) + "\n";
        return true;
    }
    catch (const json::exception& failure)
    {
        // Nothing the store holds should get here; a save must fail, never end the driver.
        error = std::string("cannot encode the settings: ") + failure.what();
        return false;
    }
}

// False when the text is not a preferences document, or when a json::exception escapes; in that
// second case the store may already be partly changed and warnings partly filled.
bool CPreferencesCodec::Decode(const std::string& text, CSettingsStore& store, std::string& error,
                               std::vector<std::string>& warnings)
{
    try
    {
        return DecodeDocument(text, store, error, warnings);
    }
    catch (const json::exception& failure)
    {
        // Every field is checked for its type before it is read; this is the last line.
        error = std::string("a part of unexpected shape: ") + failure.what();
        return false;
    }
}

// Does nothing when the index has no tablet or its identity has nothing parked; otherwise the
// parked text is erased before it is applied, so it is applied at most once even when it does not
// fit.
void CPreferencesCodec::ApplyParked(CSettingsStore& store, std::size_t index,
                                    std::vector<std::string>& warnings)
{
    SSettingsNode* tablet = store.Tablet(index);
    auto parked = store.ParkedTablets().find(store.Runtime(index).identity);
    if (tablet == nullptr || parked == store.ParkedTablets().end())
        return;
    // Parsed without exceptions: text that is not JSON gives a discarded value, which is not an
    // object and so falls to the warning below.
    const json item = json::parse(parked->second, nullptr, false);
    store.ParkedTablets().erase(parked);
    CApplier apply(warnings);
    try
    {
        // The tablet's value from FindProfile(124, 0) must equal the saved "model"; a missing or
        // invalid "model" reads as 0 through U32.
        if (item.is_object() &&
            U32(item, "model") == UV::ToInteger(*tablet->FindProfile(124, 0)))
            ApplyTablet(item, *tablet, store, apply);
        else
            apply.Warn("tablet " + std::to_string(index),
                       "saved for another kind of tablet; its settings are left out");
    }
    catch (const json::exception& failure)
    {
        apply.Warn("tablet " + std::to_string(index),
                   std::string("a part of unexpected shape: ") + failure.what());
    }
}

namespace
{
// The document holds format, version, profile, root, applications and tablets; each tablet item
// holds index, device when known, model, node, records, popupMenus, controls, mappingNode when the
// container exists, and mappings.
json EncodeDocument(CSettingsStore& store)
{
    SSettingsNode& root = store.Root();
    json document;
    document["format"] = kFormatName;
    document["version"] = kFormatVersion;
    document["profile"] = store.Profile().name;

    json rootNode = EncodeNode(root);
    if (auto values = rootNode.find("values"); values != rootNode.end())
        values->erase("202"); // the current tablet follows the tool, not the preferences
    document["root"] = rootNode;

    json applications = json::array();
    // Applications are the entries of the root's child FindChild(18, 0, kAddrByIndex); each is
    // saved with its id so DecodeDocument can rebuild it.
    for (const auto& app : root.FindChild(18, 0, kAddrByIndex)->entries)
    {
        json item = EncodeNode(*app);
        item["id"] = app->appId;
        applications.push_back(std::move(item));
    }
    document["applications"] = std::move(applications);

    json tablets = json::array();
    for (const auto& tablet : root.entries)
    {
        json item;
        item["index"] = tablet->position;
        // A tablet with a run-time identity gets "device", which makes DecodeDocument park its
        // item instead of matching it by index.
        if (const std::string& identity = store.Runtime(tablet->position).identity;
            !identity.empty())
            item["device"] = identity;
        item["model"] = UV::ToInteger(*tablet->FindProfile(124, 0));
        json node = EncodeNode(*tablet);
        if (auto values = node.find("values"); values != node.end())
            values->erase("227"); // a calibration run does not outlive the driver
        item["node"] = std::move(node);
        json records = json::array();
        for (const auto& record : tablet->entries)
        {
            // Records marked gone are not saved.
            if (record->gone)
                continue;
            records.push_back({{"type", record->toolType},
                               {"serial", record->serial},
                               {"toolNumber", record->toolNumber},
                               {"app", record->appId},
                               {"node", EncodeNode(*record)}});
        }
        item["records"] = std::move(records);
        json menus = json::array();
        // Pop-up menus keep the store's order and their app id; DecodeDocument takes the saved
        // list only when one of them has app 0.
        for (const auto& menu : tablet->popupMenus)
            menus.push_back({{"app", menu->appId},
                             {"node", EncodeNode(*menu)},
                             {"entries", EncodeEntries(*menu)}});
        item["popupMenus"] = std::move(menus);
        json controls = json::array();
        for (const auto& set : tablet->controlsSets)
        {
            json encoded = EncodeNode(*set);
            json buttons = json::array();
            for (const auto& button : set->entries)
                buttons.push_back(EncodeNode(*button));
            // Menu buttons are kept inside the set's node under "menuButtons"; ApplyTablet applies
            // them by position, up to the number of buttons the rebuilt set has.
            encoded["menuButtons"] = std::move(buttons);
            controls.push_back({{"app", set->appId}, {"node", std::move(encoded)}});
        }
        item["controls"] = std::move(controls);
        json mappings = json::array();
        // Without the container, "mappings" is written empty and "mappingNode" is left out.
        if (const SSettingsNode* container = tablet->FindChild(12, 0, kAddrByIndex))
        {
            item["mappingNode"] = EncodeNode(*container);
            for (const auto& set : container->entries)
                mappings.push_back({{"app", set->appId},
                                    {"serial", set->serial},
                                    {"toolNumber", set->toolNumber},
                                    {"node", EncodeNode(*set)}});
        }
        item["mappings"] = std::move(mappings);
        tablets.push_back(std::move(item));
    }
    // Tablets met at run time that are not here now keep what was saved of them.
    for (const auto& [identity, text] : store.ParkedTablets())
        if (json parked = json::parse(text, nullptr, false); parked.is_object())
            tablets.push_back(std::move(parked));
    // The parked items appended above keep their "device" key, so the next DecodeDocument parks
    // them again; parked text that does not parse as an object is left out.
    document["tablets"] = std::move(tablets);
    return document;
}

// The document as a whole is refused only on its format and version; after that, problems only add
// warnings and the result is true.
bool DecodeDocument(const std::string& text, CSettingsStore& store, std::string& error,
                    std::vector<std::string>& warnings)
{
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
    {
        error = "not valid JSON";
        return false;
    }
    const auto format = document.find("format");
    const auto version = document.find("version");
    if (format == document.end() || !format->is_string() || *format != kFormatName ||
        version == document.end() || !version->is_number_integer())
    {
        error = "not a preferences document";
        return false;
    }
    // Versions up to kFormatVersion pass, negative ones included; unsigned and signed JSON numbers
    // are compared apart so that a huge unsigned version cannot wrap.
    if (version->is_number_unsigned() ? version->get<std::uint64_t>() > kFormatVersion
                                      : version->get<std::int64_t>() > kFormatVersion)
    {
        error = "written by a newer driver (format version " + version->dump() + ")";
        return false;
    }

    CApplier apply(warnings);
    SSettingsNode& root = store.Root();
    // Applications are built from the store's profile before their saved values are applied.
    const CTreeBuilder builder(store.Profile());
    if (document.contains("root"))
        apply.Node(document["root"], root, "root");

    if (auto apps = document.find("applications"); apps != document.end() && apps->is_array())
    {
        SSettingsNode& container = *root.FindChild(18, 0, kAddrByIndex);
        // A saved applications list replaces the existing applications entirely, in saved order;
        // an item without a valid "id" gets 0.
        container.entries.clear();
        for (const json& item : *apps)
        {
            auto app = builder.BuildApplication("", "", U32(item, "id"));
            apply.Node(item, *app, "applications");
            container.entries.push_back(std::move(app));
        }
    }

    auto tablets = document.find("tablets");
    if (tablets == document.end() || !tablets->is_array())
        return true;
    for (const json& item : *tablets)
    {
        if (!item.is_object())
            continue;
        // Items with a string "device" go into the parked map under it, replacing an earlier item
        // for the same device; when that tablet is attached now, ApplyParked applies and erases it
        // at once.
        if (auto device = item.find("device"); device != item.end() && device->is_string())
        {
            // A tablet met at run time: its settings wait for it, and are applied when it is
            // attached (ApplyParked).
            store.ParkedTablets()[device->get<std::string>()] = item.dump();
            if (const std::uint16_t index = store.AttachedTablet(device->get<std::string>());
                index != CSettingsStore::kNone16)
                CPreferencesCodec::ApplyParked(store, index, warnings);
            continue;
        }
        // Other tablets are matched by the saved "index" and must have the same model value; a
        // missing index reads as 0.
        SSettingsNode* tablet = store.Tablet(U32(item, "index"));
        if (tablet == nullptr || UV::ToInteger(*tablet->FindProfile(124, 0)) != U32(item, "model"))
        {
            apply.Warn("tablet " + std::to_string(U32(item, "index")),
                       "not attached with this profile; its settings are left out");
            continue;
        }
        ApplyTablet(item, *tablet, store, apply);
    }
    return true;
}

// Applies one tablet item in order: the tablet node, records, pop-up menus, controls sets, then
// mapping sets; each section runs only when its key holds an array.
void ApplyTablet(const json& item, SSettingsNode& tabletNode, CSettingsStore& store,
                 CApplier& apply)
{
    SSettingsNode* tablet = &tabletNode;
    const CTreeBuilder builder(store.Profile());
    {
        const STabletProfile& profile = store.Profile().tablets[tablet->position];
        const std::string where = "tablet " + std::to_string(tablet->position);
        if (item.contains("node"))
            apply.Node(item["node"], *tablet, where);

        // Records: the tools' own records come from the profile; per-application records are
        // exactly those saved.
        if (auto records = item.find("records"); records != item.end() && records->is_array())
        {
            // Per-application records move out to fromProfile and their emptied slots are erased,
            // so only app-0 records remain until the saved per-application records are put back
            // below.
            std::vector<std::unique_ptr<SSettingsNode>> fromProfile;
            for (auto& record : tablet->entries)
                if (record->appId != 0)
                    fromProfile.push_back(std::move(record));
            std::erase_if(tablet->entries, [](const auto& r) { return r == nullptr; });
            for (const json& saved : *records)
            {
                if (!saved.is_object())
                    continue;
                const auto type = static_cast<std::uint16_t>(U32(saved, "type"));
                const std::uint32_t serial = U32(saved, "serial");
                const std::uint32_t app = U32(saved, "app");
                const auto number = static_cast<std::uint16_t>(U32(saved, "toolNumber"));
                auto same = [&](const auto& r)
                { return r->toolType == type && r->serial == serial && r->appId == app; };
                SSettingsNode* target = nullptr;
                // A tablet met at run time knows its tools from its saved records.
                if (!store.Runtime(tablet->position).identity.empty() && app == 0)
                    store.ToolOf(tablet->position, type, serial);
                // tool is the profile's tool with the saved type and serial, or end() when there
                // is none; it is used only when no existing record matches.
                auto tool = std::find_if(profile.tools.begin(), profile.tools.end(),
                                         [&](const SToolProfile& t)
                                         { return t.type == type && t.serial == serial; });
                // An app-0 record is reused in place when one matches type, serial and app;
                // otherwise one is built only when the profile has that tool.
                if (app == 0)
                {
                    auto it = std::find_if(tablet->entries.begin(), tablet->entries.end(), same);
                    target = it != tablet->entries.end() ? it->get() : nullptr;
                    // A tool the driver met after it started stays known.
                    if (target == nullptr && tool != profile.tools.end())
                    {
                        tablet->entries.push_back(builder.BuildRecord(profile, *tool, 0));
                        target = tablet->entries.back().get();
                    }
                }
                else
                {
                    // A per-application record the tablet had is reused and taken out of
                    // fromProfile, so a second saved item with the same key gets a newly built
                    // record; either way it takes the saved tool number.
                    auto known = std::find_if(fromProfile.begin(), fromProfile.end(), same);
                    std::unique_ptr<SSettingsNode> record;
                    if (known != fromProfile.end())
                        record = std::move(*known), fromProfile.erase(known);
                    else if (tool != profile.tools.end())
                        record = builder.BuildRecord(profile, *tool, app);
                    if (record)
                    {
                        record->toolNumber = number;
                        tablet->entries.push_back(std::move(record));
                        target = tablet->entries.back().get();
                    }
                }
                // A saved record with no match and no profile tool is skipped with a warning, and
                // its node is not applied.
                if (target == nullptr)
                    apply.Warn(where, "a saved record of a tool this tablet does not have");
                else if (saved.contains("node"))
                    apply.Node(saved["node"], *target, where + " record");
            }
        }

        if (auto menus = item.find("popupMenus"); menus != item.end() && menus->is_array())
        {
            // The saved menus are built into a separate list, which replaces the tablet's only
            // when one of them has app 0; otherwise the tablet keeps its menus.
            std::vector<std::unique_ptr<SSettingsNode>> list;
            for (const json& saved : *menus)
            {
                if (!saved.is_object())
                    continue;
                auto menu = std::make_unique<SSettingsNode>(ENodeKind::kPopupMenu);
                menu->appId = U32(saved, "app");
                if (saved.contains("node"))
                    apply.Node(saved["node"], *menu, where + " pop-up menu");
                if (saved.contains("entries"))
                    apply.Entries(saved["entries"], *menu, where + " pop-up menu", 0);
                list.push_back(std::move(menu));
            }
            if (std::any_of(list.begin(), list.end(), [](const auto& m) { return m->appId == 0; }))
                tablet->popupMenus = std::move(list);
        }

        if (auto sets = item.find("controls"); sets != item.end() && sets->is_array())
        {
            std::vector<std::unique_ptr<SSettingsNode>> list;
            for (const json& saved : *sets)
            {
                if (!saved.is_object())
                    continue;
                // Each set is built from the profile for its app, so its menu buttons exist before
                // the saved values for them are applied.
                auto set = builder.BuildControlsSet(profile, U32(saved, "app"));
                if (saved.contains("node"))
                {
                    const json& node = saved["node"];
                    apply.Node(node, *set, where + " controls");
                    // "menuButtons" is read from inside the saved node; Node itself reads only
                    // "values" and "children".
                    if (node.is_object() && node.contains("menuButtons") &&
                        node["menuButtons"].is_array())
                        for (std::size_t i = 0;
                             i < node["menuButtons"].size() && i < set->entries.size(); ++i)
                            apply.Node(node["menuButtons"][i], *set->entries[i],
                                       where + " menu button");
                }
                list.push_back(std::move(set));
            }
            // As with the menus, the saved sets replace the tablet's only when one has app 0.
            if (std::any_of(list.begin(), list.end(), [](const auto& s) { return s->appId == 0; }))
                tablet->controlsSets = std::move(list);
        }

        SSettingsNode* container = tablet->FindChild(12, 0, kAddrByIndex);
        if (auto sets = item.find("mappings");
            container != nullptr && sets != item.end() && sets->is_array())
        {
            if (item.contains("mappingNode"))
                apply.Node(item["mappingNode"], *container, where + " mapping");
            // Per-application mapping sets are removed; app-0 sets remain and are matched below by
            // app, serial and tool number, the last match winning.
            std::erase_if(container->entries, [](const auto& s) { return s->appId != 0; });
            for (const json& saved : *sets)
            {
                if (!saved.is_object())
                    continue;
                const std::uint32_t app = U32(saved, "app");
                const std::uint32_t serial = U32(saved, "serial");
                const auto number = static_cast<std::uint16_t>(U32(saved, "toolNumber"));
                SSettingsNode* set = nullptr;
                for (auto& existing : container->entries)
                    if (existing->appId == app && existing->serial == serial &&
                        existing->toolNumber == number)
                        set = existing.get();
                // With no match, a set is built from the profile with the saved app, serial and
                // tool number, and a later saved item with the same key then finds it.
                if (set == nullptr)
                {
                    container->entries.push_back(
                        builder.BuildMappingSet(profile, app, serial, number));
                    set = container->entries.back().get();
                }
                if (saved.contains("node"))
                    apply.Node(saved["node"], *set, where + " mapping set");
            }
        }
    }
}
} // namespace
