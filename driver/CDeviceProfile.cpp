// Device profiles: parsing, the built-in default, tool kinds and keystroke notation.
#include "driver/CDeviceProfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;

namespace
{
// Turns a JSON device profile into an SDeviceProfile, checking each field's type and range and
// keeping only the first error with its path, such as "profile.tablets[0].tools[1].type". Parse
// resets the profile and hands one CReader the whole document. The reader's Tablet, Tool, Area,
// Step, PopupEntry and Buttons fill nested records, and List stops walking an array once an error
// is held. Keystrokes become 4-byte records through ParseKeystroke and are written back by
// FormatKeystroke. The two tables here list the tool type codes counted as pens and as pucks; Tool
// rejects a type found in neither.
constexpr std::uint16_t kPenTypes[] = {0,  1,  2,  4,  7,  15, 17, 19, 20, 22, 23, 24, 25, 26, 27,
                                       28, 32, 34, 37, 38, 40, 42, 45, 46, 52, 53, 54, 55, 58, 59,
                                       61, 62, 63, 65, 66, 67, 68, 69, 70, 71, 73, 74, 75};
constexpr std::uint16_t kPuckTypes[] = {3,  5,  6,  8,  12, 13, 14, 16, 18, 21, 29, 30, 31,
                                        33, 35, 36, 39, 41, 43, 44, 47, 56, 60, 64, 72};

// The driver version is spliced in from a build macro, so its major number must pass Parse's
// 5-or-6 check for BuiltInDefault to come back complete.
const char* const kBuiltInDefault = R"json({
  "name": "default",
  "driverVersion": ")json" PENVIA_VERSION R"json(",
  "displays": [{"name": "Built-in Display", "width": 1920, "height": 1200}],
  "applications": [
    {"name": "Inkscape", "longName": "org.inkscape.Inkscape"},
    {"name": "GIMP", "longName": "org.gimp.GIMP"},
    {"name": "Krita", "longName": "org.kde.krita"}
  ],
  "tablets": [{
    "model": 85,
    "name": "Penvia Tablet M",
    "hardwareText": "PTM-650",
    "version": "2.1.0",
    "size": [44704, 27940],
    "resolution": 5080,
    "maxPressure": 2047,
    "controls": [
      {"position": 2, "buttons": 4, "functions": {"0": 35, "1": 19, "2": 36, "3": 20}}
    ],
    "tools": [
      {"type": 2, "serial": 80001234, "switches": 2, "eraser": true,
       "functions": {"1": 1, "2": 2, "3": 3, "4": 1}},
      {"type": 3, "serial": 80005678, "buttons": 5, "wheel": true,
       "functions": {"1": 1, "2": 3, "3": 2, "4": 19, "5": 20}}
    ],
    "popupMenu": [
      {"kind": 0, "title": "Copy", "keystroke": "ctrl+c"},
      {"kind": 0, "title": "Paste", "keystroke": "ctrl+v"},
      {"kind": 0, "title": "Undo", "keystroke": "ctrl+z"},
      {"kind": 5, "title": "Terminal", "application": "/usr/bin/x-terminal-emulator"},
      {"kind": 7, "title": "More", "entries": [
        {"kind": 0, "title": "Save", "keystroke": "ctrl+s"},
        {"kind": 0, "title": "Select all", "keystroke": "ctrl+a"}
      ]}
    ],
    "applicationSettings": [
      {"application": "Krita", "tools": [0], "functionSet": true,
       "functions": {"3": {"function": 8, "keystroke": "ctrl+z"}}},
      {"application": "Inkscape", "tools": [0, 1]}
    ],
    "script": [
      {"tool": 0, "seconds": 1.5, "from": [5000, 5000], "to": [20000, 12000],
       "pressure": [200, 1600], "tilt": [20, -10]},
      {"tool": 0, "seconds": 1.0, "from": [20000, 12000], "to": [30000, 20000],
       "pressure": [1600, 0], "switches": 2},
      {"seconds": 1.0},
      {"tool": 1, "seconds": 2.0, "from": [30000, 20000], "to": [8000, 6000], "switches": 1},
      {"seconds": 0.5}
    ]
  }]
})json";

/// Reads typed fields of a JSON object, collecting the first error.
class CReader
{
public:
    // Holds a reference to the caller's error string, which must outlive the reader; an empty
    // string means no error so far.
    explicit CReader(std::string& error) : mError(error) {}

    bool Ok() const { return mError.empty(); }
    void Fail(const std::string& where, const std::string& what)
    {
        // Later checks still run after a failure, but their messages are dropped. The reported
        // path is therefore where reading first went wrong.
        if (mError.empty())
            mError = where + ": " + what;
    }

    // A missing key leaves out untouched, so the caller's default stands. A present key must be an
    // integer in [low, high]: "position": 4 with range 0..3 records "where.position: out of range"
    // and out keeps its old value.
    template <typename T>
    void Int(const json& object, const char* key, T& out, const std::string& where,
             std::int64_t low, std::int64_t high)
    {
        auto it = object.find(key);
        if (it == object.end())
            return;
        if (!it->is_number_integer())
            return Fail(where + "." + key, "expected an integer");
        const std::int64_t value = it->get<std::int64_t>();
        if (value < low || value > high)
            return Fail(where + "." + key, "out of range");
        // The range check comes before the cast, so the narrowing to T never loses bits.
        out = static_cast<T>(value);
    }
    void Bool(const json& object, const char* key, bool& out, const std::string& where)
    {
        auto it = object.find(key);
        if (it == object.end())
            return;
        if (!it->is_boolean())
            return Fail(where + "." + key, "expected true or false");
        out = it->get<bool>();
    }
    void Text(const json& object, const char* key, std::string& out, const std::string& where)
    {
        auto it = object.find(key);
        if (it == object.end())
            return;
        if (!it->is_string())
            return Fail(where + "." + key, "expected a string");
        out = it->get<std::string>();
        // The value is stored before the length check, so an over-long text still lands in out
        // while the error is recorded.
        if (out.size() > 255)
            Fail(where + "." + key, "longer than 255 bytes");
    }
    void Number(const json& object, const char* key, double& out, const std::string& where)
    {
        auto it = object.find(key);
        if (it == object.end())
            return;
        // Zero and negative values fail; integers count as numbers here.
        if (!it->is_number() || it->get<double>() <= 0)
            return Fail(where + "." + key, "expected a positive number");
        out = it->get<double>();
    }
    void Pair(const json& object, const char* key, std::int32_t& a, std::int32_t& b,
              const std::string& where)
    {
        auto it = object.find(key);
        if (it == object.end())
            return;
        // Both elements must be integers, so [1.5, 2] fails while [5000, 5000] passes.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
            !(*it)[1].is_number_integer())
            return Fail(where + "." + key, "expected two integers");
        a = (*it)[0].get<std::int32_t>();
        b = (*it)[1].get<std::int32_t>();
    }
    void Version(const json& object, const char* key, FileVersion& out, const std::string& where)
    {
        std::string text;
        Text(object, key, text, where);
        // A missing key and an empty string both leave out unchanged.
        if (text.empty())
            return;
        unsigned major = 0, minor = 0, bugFix = 0;
        char extra = 0;
        // sscanf returns 3 only when nothing follows the third number. "2.1.0" gives 3; "2.1.0b"
        // gives 4 and "2.1" gives 2, and both are rejected.
        if (std::sscanf(text.c_str(), "%u.%u.%u%c", &major, &minor, &bugFix, &extra) != 3 ||
            major > 255 || minor > 15 || bugFix > 15)
            return Fail(where + "." + key, "expected major.minor.bugfix");
        // A profile version is always stored as a release stage with a zero last field.
        out = FileVersion{static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor),
                          static_cast<std::uint8_t>(bugFix), FileVersion::kStageRelease, 0};
    }
    void Keystroke(const json& object, const char* key, std::string& meta, const std::string& where)
    {
        std::string text;
        Text(object, key, text, where);
        // An empty keystroke is accepted and leaves meta as ParseKeystroke is never called.
        if (!text.empty() && !CDeviceProfile::ParseKeystroke(text, meta))
            Fail(where + "." + key, "not a keystroke: " + text);
    }

    void Button(const json& value, SButtonProfile& button, const std::string& where)
    {
        if (value.is_number_integer())
        {
            // A bare number is shorthand for {"function": n}, wrapped so it gets the same 0..1000
            // check: "1": 35 equals "1": {"function": 35}.
            Int(json{{"function", value}}, "function", button.function, where, 0, 1000);
            return;
        }
        if (!value.is_object())
            return Fail(where, "expected a function code or an object");
        Int(value, "function", button.function, where, 0, 1000);
        Int(value, "modifiers", button.modifiers, where, 0, 0xFFFF);
        Keystroke(value, "keystroke", button.keystroke, where);
        Text(value, "application", button.application, where);
        Bool(value, "locked", button.locked, where);
        if (auto it = value.find("allowed"); it != value.end())
        {
            if (!it->is_array())
                return Fail(where + ".allowed", "expected a list of function codes");
            for (const json& code : *it)
            {
                // Each code is compared as long long before converting, so -1 or 300 fails instead
                // of wrapping.
                if (!code.is_number_integer() || code.get<long long>() < 0 ||
                    code.get<long long>() > 255)
                    return Fail(where + ".allowed", "not a function code: " + code.dump());
                button.allowed.push_back(code.get<std::uint32_t>());
            }
        }
    }
    void Buttons(const json& object, std::map<std::uint16_t, SButtonProfile>& out,
                 const std::string& where)
    {
        auto it = object.find("functions");
        if (it == object.end())
            return;
        if (!it->is_object())
            return Fail(where + ".functions", "expected an object of button indexes");
        for (auto entry = it->begin(); entry != it->end(); ++entry)
        {
            char* end = nullptr;
            const unsigned long index = std::strtoul(entry.key().c_str(), &end, 10);
            // The key must be a decimal index from 0 to 255 with nothing after it: "3" works,
            // while "3a" and "300" fail.
            if (entry.key().empty() || *end != '\0' || index > 255)
                return Fail(where + ".functions", "bad button index " + entry.key());
            // operator[] creates the entry on first use, so each button starts from
            // SButtonProfile's defaults.
            Button(entry.value(), out[static_cast<std::uint16_t>(index)],
                   where + ".functions." + entry.key());
        }
    }

    void PopupEntry(const json& value, SPopupEntryProfile& entry, const std::string& where,
                    int depth)
    {
        if (!value.is_object())
            return Fail(where, "expected an object");
        Int(value, "kind", entry.kind, where, 0, 9);
        std::string title;
        Text(value, "title", title, where);
        entry.title = title; // converted to meta characters by the builder
        Keystroke(value, "keystroke", entry.keystroke, where);
        Text(value, "application", entry.application, where);
        if (auto it = value.find("entries"); it != value.end())
        {
            // depth is 0 for the top menu's entries, so an entry at depth 5 or deeper may not hold
            // entries of its own.
            if (!it->is_array() || depth > 4)
                return Fail(where + ".entries", "expected a list (at most 4 levels deep)");
            // The child is appended before it is read, so a failing child still leaves an element
            // behind.
            for (std::size_t i = 0; i < it->size(); ++i)
                PopupEntry((*it)[i], entry.entries.emplace_back(),
                           where + ".entries[" + std::to_string(i) + "]", depth + 1);
        }
    }

    void Tool(const json& value, SToolProfile& tool, const std::string& where)
    {
        if (!value.is_object())
            return Fail(where, "expected an object");
        Int(value, "type", tool.type, where, 0, 0xFFFF);
        // The type is checked whether read or left at its default, so a tool without "type" passes
        // only when that default is in a table.
        if (!CDeviceProfile::IsPenType(tool.type) && !CDeviceProfile::IsPuckType(tool.type))
            return Fail(where + ".type", "neither a pen nor a puck type");
        Int(value, "serial", tool.serial, where, 0, 0xFFFFFFFF);
        Int(value, "toolNumber", tool.toolNumber, where, 0, 0xFFFF);
        Text(value, "name", tool.name, where);
        Int(value, "switches", tool.switches, where, 0, 3);
        Int(value, "buttons", tool.buttons, where, 0, 15);
        Bool(value, "eraser", tool.eraser, where);
        Bool(value, "wheel", tool.wheel, where);
        Bool(value, "roller", tool.roller, where);
        Bool(value, "known", tool.known, where);
        // A puck type never keeps an eraser, even when the JSON says true.
        if (CDeviceProfile::IsPuckType(tool.type))
            tool.eraser = false;
        Buttons(value, tool.buttonFunctions, where);
    }

    void Area(const json& value, SControlAreaProfile& area, const std::string& where)
    {
        if (!value.is_object())
            return Fail(where, "expected an object");
        Int(value, "position", area.position, where, 0, 3);
        Int(value, "buttons", area.buttons, where, 0, 32);
        Int(value, "extraButtons", area.extraButtons, where, 0, 32);
        Int(value, "wheels", area.wheels, where, 0, 4);
        Int(value, "strips", area.strips, where, 0, 3);
        Bool(value, "ring", area.ring, where);
        Buttons(value, area.buttonFunctions, where);
    }

    void Step(const json& value, SScriptStep& step, const std::string& where)
    {
        if (!value.is_object())
            return Fail(where, "expected an object");
        Int(value, "tool", step.tool, where, -1, 63);
        Number(value, "seconds", step.seconds, where);
        Pair(value, "from", step.fromX, step.fromY, where);
        // "to" defaults to "from", so a step that gives only "from" stays at one position.
        step.toX = step.fromX;
        step.toY = step.fromY;
        Pair(value, "to", step.toX, step.toY, where);
        Pair(value, "pressure", step.fromPressure, step.toPressure, where);
        Pair(value, "tilt", step.tiltX, step.tiltY, where);
        Int(value, "switches", step.switches, where, 0, 0xFFFF);
        Bool(value, "eraser", step.eraser, where);
    }

    void Tablet(const json& value, STabletProfile& tablet, const std::string& where)
    {
        if (!value.is_object())
            return Fail(where, "expected an object");
        Int(value, "model", tablet.model, where, 0, 0xFFFF);
        Text(value, "name", tablet.name, where);
        Text(value, "hardwareText", tablet.hardwareText, where);
        Version(value, "version", tablet.version, where);
        Pair(value, "size", tablet.sizeX, tablet.sizeY, where);
        // The check runs after Pair, so a tablet without "size" passes only if both defaults are
        // positive.
        if (tablet.sizeX <= 0 || tablet.sizeY <= 0)
            Fail(where + ".size", "must be positive");
        Int(value, "resolution", tablet.resolution, where, 1, 1000000);
        Int(value, "maxPressure", tablet.maxPressure, where, 1, 65535);
        Bool(value, "screenTablet", tablet.screenTablet, where);
        Int(value, "display", tablet.display, where, 1, 64);
        Int(value, "calibrationFlags", tablet.calibrationFlags, where, 0, 0xFFFFFFFF);
        Int(value, "menuButtons", tablet.menuButtons, where, 0, 16);
        Bool(value, "battery", tablet.battery, where);
        Bool(value, "joystick", tablet.joystick, where);
        // The lists are read in this fixed order whatever the JSON key order. Tools therefore
        // exist before the applicationSettings indexes are checked against them.
        List(value, "controls", where,
             [&](const json& v, const std::string& w)
             { Area(v, tablet.controls.emplace_back(), w); });
        List(value, "tools", where,
             [&](const json& v, const std::string& w) { Tool(v, tablet.tools.emplace_back(), w); });
        List(value, "popupMenu", where,
             [&](const json& v, const std::string& w)
             { PopupEntry(v, tablet.popupMenu.emplace_back(), w, 0); });
        List(value, "script", where,
             [&](const json& v, const std::string& w)
             { Step(v, tablet.script.emplace_back(), w); });
        List(value, "applicationSettings", where,
             [&](const json& v, const std::string& w)
             {
                 // The element is appended before the object check, as in the other lists.
                 SAppSettingsProfile& settings = tablet.applicationSettings.emplace_back();
                 if (!v.is_object())
                     return Fail(w, "expected an object");
                 Text(v, "application", settings.application, w);
                 Bool(v, "functionSet", settings.functions, w);
                 Buttons(v, settings.buttonFunctions, w);
                 if (auto tools = v.find("tools"); tools != v.end())
                 {
                     if (!tools->is_array())
                         return Fail(w + ".tools", "expected a list of tool indexes");
                     // The int test runs first, so -1 is rejected before the size_t comparison
                     // could wrap it. With two tools, [0, 1] passes and [2] fails.
                     for (const json& index : *tools)
                         if (!index.is_number_integer() || index.get<int>() < 0 ||
                             index.get<std::size_t>() >= tablet.tools.size())
                             return Fail(w + ".tools", "no such tool");
                         else
                             settings.tools.push_back(index.get<int>());
                 }
             });
        // A step whose tool is at or past the tool count fails. Negative tools such as -1 pass
        // this check.
        for (const SScriptStep& step : tablet.script)
            if (step.tool >= static_cast<int>(tablet.tools.size()))
                Fail(where + ".script", "names a tool the tablet does not have");
    }

    template <typename Each>
    void List(const json& object, const char* key, const std::string& where, Each each)
    {
        auto it = object.find(key);
        if (it == object.end())
            return;
        if (!it->is_array())
            return Fail(where + "." + key, "expected a list");
        // Reading stops at the first error, so elements after a bad one are neither read nor
        // appended.
        for (std::size_t i = 0; i < it->size() && Ok(); ++i)
            each((*it)[i], where + "." + key + "[" + std::to_string(i) + "]");
    }

private:
    std::string& mError;
};
} // namespace

bool CDeviceProfile::IsPenType(std::uint16_t type)
{
    // Linear search; the table is small and unsorted.
    return std::find(std::begin(kPenTypes), std::end(kPenTypes), type) != std::end(kPenTypes);
}

bool CDeviceProfile::IsPuckType(std::uint16_t type)
{
    return std::find(std::begin(kPuckTypes), std::end(kPuckTypes), type) != std::end(kPuckTypes);
}

std::uint32_t CDeviceProfile::AppIdForLongName(const std::string& longName)
{
    // Adds each byte as a signed char with unsigned wrap-around: "ab" gives 97 + 98 = 195. Bytes
    // of 0x80 and above subtract. Long names with the same byte sum get the same identifier.
    std::uint32_t sum = 0;
    for (char c : longName)
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return sum;
}

namespace
{
/// The modifier bits with names, in the order they are written.
constexpr std::pair<const char*, std::uint16_t> kModifierNames[] = {
    {"ctrl", 2}, {"shift", 4}, {"option", 8}, {"cmd", 16}};
// Aliases parse to the same bits as the names above. FormatKeystroke writes only the first
// spelling, so "alt+x" comes back as "option+x".
constexpr std::pair<const char*, std::uint16_t> kModifierAliases[] = {
    {"control", 2}, {"alt", 8}, {"command", 16}};
// 64 records of 4 bytes each, so meta never exceeds 256 bytes.
constexpr std::size_t kMaxKeys = 64;

/// A number from 0 to limit after text's first character ("#12", "#0x1f"); false otherwise.
bool CodeAfterMark(const std::string& text, unsigned long limit, unsigned long& code)
{
    // The mark must be followed by at least one character.
    if (text.size() < 2 || text[0] != '#')
        return false;
    char* end = nullptr;
    code = std::strtoul(text.c_str() + 1, &end, 0);
    // Base 0 lets strtoul read "#12" as 12, "#0x1f" as 31 and "#012" as octal, giving 10. The
    // digit test on the second character rejects forms strtoul would otherwise take, such as
    // "#-1", "#+5" or "# 5".
    return *end == '\0' && code <= limit && std::isdigit(static_cast<unsigned char>(text[1]));
}

/// Whether a character is written as itself in a key.
bool WrittenAsItself(char c)
{
    // isgraph is printable and not a space, so a space or a control character must be written as a
    // code.
    return std::isgraph(static_cast<unsigned char>(c)) != 0;
}
} // namespace

bool CDeviceProfile::ParseKeystroke(const std::string& text, std::string& meta,
                                    std::string* problem)
{
    // On failure meta keeps whatever records were appended before the bad word.
    meta.clear();
    std::istringstream words(text);
    std::string word;
    // Words are split on whitespace, and each word becomes one 4-byte record.
    while (words >> word)
    {
        std::uint16_t modifiers = 0;
        std::size_t plus;
        // Only a '+' with something after it splits off a modifier. "ctrl++" reads ctrl and then
        // the key '+', and a lone "+" is the plus key.
        while ((plus = word.find('+')) != std::string::npos && plus + 1 < word.size())
        {
            const std::string name = word.substr(0, plus);
            std::uint16_t bit = 0;
            for (const auto& [known, value] : kModifierNames)
                if (name == known)
                    bit = value;
            for (const auto& [known, value] : kModifierAliases)
                if (name == known)
                    bit = value;
            // A hex prefix names raw bits: "0x100+a" sets 0x100. "0x0" yields no bit and fails.
            if (bit == 0 && name.rfind("0x", 0) == 0)
            {
                char* end = nullptr;
                const unsigned long bits = std::strtoul(name.c_str(), &end, 16);
                if (*end == '\0' && bits > 0 && bits <= 0xFFFF)
                    bit = static_cast<std::uint16_t>(bits);
            }
            // One unknown modifier name rejects the whole keystroke.
            if (bit == 0)
                return false;
            modifiers |= bit;
            word.erase(0, plus + 1);
        }
        unsigned long keyCode = 0;
        unsigned long character = 0;
        // The search starts at 1 and needs text after the colon, so ":" and "#6:" do not take this
        // branch.
        if (const std::size_t colon = word.find(':', 1);
            word[0] == '#' && colon != std::string::npos && colon + 1 < word.size())
        {
            // A key code with its character: "#6:z", "#6:#122".
            const std::string after = word.substr(colon + 1);
            if (!CodeAfterMark(word.substr(0, colon), 255, keyCode))
                return false;
            // A single character after the colon is taken as it stands, so "#6:#" means the
            // character '#'. Anything longer must be a "#code".
            if (after.size() == 1)
                character = static_cast<unsigned char>(after[0]);
            else if (!CodeAfterMark(after, 255, character))
                return false;
        }
        else if (word.size() > 1 && word[0] == '#')
        {
            if (!CodeAfterMark(word, 255, keyCode))
                return false;
        }
        else if (word.size() == 1)
            character = static_cast<unsigned char>(word[0]);
        else
            return false;
        // "#0" gives a record of all zeros and is refused here.
        if (modifiers == 0 && keyCode == 0 && character == 0)
        {
            if (problem != nullptr)
                *problem = word + " is no key: a key of all zeros would end the keystroke";
            return false;
        }
        // The limit is tested before appending, so the 65th key fails.
        if (meta.size() >= 4 * kMaxKeys)
        {
            if (problem != nullptr)
                *problem = "more than " + std::to_string(kMaxKeys) + " keys";
            return false;
        }
        // Record layout is modifiers low byte, modifiers high byte, key code, character: "ctrl+c"
        // gives 0x02 0x00 0x00 0x63.
        meta.push_back(static_cast<char>(modifiers & 0xFF));
        meta.push_back(static_cast<char>(modifiers >> 8));
        meta.push_back(static_cast<char>(keyCode));
        meta.push_back(static_cast<char>(character));
    }
    // Empty or all-whitespace text returns false without setting problem.
    return !meta.empty();
}

std::string CDeviceProfile::FormatKeystroke(const std::string& meta, bool asKeys)
{
    // Plain form is used only when keys are not asked for and every record has zero modifiers and
    // key code. Records for 'a' and 'b' then come out as "ab", with no separator.
    bool plain = !asKeys;
    // The i + 3 bound ignores a trailing group shorter than 4 bytes.
    for (std::size_t i = 0; i + 3 < meta.size(); i += 4)
        if (meta[i] != 0 || meta[i + 1] != 0 || meta[i + 2] != 0)
            plain = false;
    std::string text;
    for (std::size_t i = 0; i + 3 < meta.size(); i += 4)
    {
        const char character = meta[i + 3];
        if (plain)
        {
            text.push_back(character);
            continue;
        }
        if (!text.empty())
            text.push_back(' ');
        // Rebuilds the 16-bit modifiers from the low and high bytes that ParseKeystroke wrote.
        auto modifiers = static_cast<std::uint16_t>(static_cast<std::uint8_t>(meta[i]) |
                                                    static_cast<std::uint8_t>(meta[i + 1]) << 8);
        // Named bits are written in table order and cleared as they are written, so only unnamed
        // bits remain afterwards.
        for (const auto& [name, bit] : kModifierNames)
            if ((modifiers & bit) != 0)
            {
                text += name;
                text += '+';
                modifiers = static_cast<std::uint16_t>(modifiers & ~bit);
            }
        // Leftover bits are written in hex: 0x100 gives "0x100+", which ParseKeystroke reads back.
        if (modifiers != 0)
        {
            char bits[16];
            std::snprintf(bits, sizeof bits, "0x%x+", modifiers);
            text += bits;
        }
        const auto keyCode = static_cast<std::uint8_t>(meta[i + 2]);
        const auto code = static_cast<unsigned>(static_cast<std::uint8_t>(character));
        // Picks the shortest form that parses back. (0, 'a') gives "a", (6, 0) gives "#6", (6,
        // 'z') gives "#6:z", and (0, ' ') gives "#0:#32".
        if (keyCode == 0 && WrittenAsItself(character))
            text.push_back(character);
        else if (character == 0)
            text += "#" + std::to_string(keyCode);
        else if (WrittenAsItself(character))
            text += "#" + std::to_string(keyCode) + ":" + character;
        else
            text += "#" + std::to_string(keyCode) + ":#" + std::to_string(code);
    }
    return text;
}

bool CDeviceProfile::Parse(const std::string& text, SDeviceProfile& profile, std::string& error)
{
    error.clear();
    // With exceptions off, a syntax error yields a discarded value instead of throwing.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
    {
        error = "not a JSON object";
        return false;
    }
    // The profile is reset so that nothing from an earlier profile survives.
    profile = SDeviceProfile{};
    CReader reader(error);
    reader.Text(document, "name", profile.name, "profile");
    reader.Version(document, "driverVersion", profile.driverVersion, "profile");
    // The check also runs when "driverVersion" is absent, testing whatever major number is left
    // after the reset.
    if (profile.driverVersion.major != 5 && profile.driverVersion.major != 6)
        reader.Fail("profile.driverVersion", "the pane works with major version 5 or 6 only");
    reader.Int(document, "calibrationMode", profile.calibrationMode, "profile", 0, 0xFFFFFFFF);
    reader.Int(document, "currentTablet", profile.currentTablet, "profile", -1, 0);
    reader.List(document, "displays", "profile",
                [&](const json& v, const std::string& w)
                {
                    SDisplayProfile& display = profile.displays.emplace_back();
                    if (!v.is_object())
                        return reader.Fail(w, "expected an object");
                    reader.Text(v, "name", display.name, w);
                    reader.Int(v, "x", display.x, w, -100000, 100000);
                    reader.Int(v, "y", display.y, w, -100000, 100000);
                    reader.Int(v, "width", display.width, w, 1, 100000);
                    reader.Int(v, "height", display.height, w, 1, 100000);
                });
    reader.List(document, "applications", "profile",
                [&](const json& v, const std::string& w)
                {
                    SApplicationProfile& app = profile.applications.emplace_back();
                    if (!v.is_object())
                        return reader.Fail(w, "expected an object");
                    reader.Text(v, "name", app.name, w);
                    reader.Text(v, "longName", app.longName, w);
                    reader.Int(v, "id", app.id, w, 0, 0xFFFFFFFF);
                    // An absent or zero id is derived from the long name, before the empty-name
                    // check below.
                    if (app.id == 0)
                        app.id = AppIdForLongName(app.longName);
                    if (app.name.empty() || app.longName.empty())
                        reader.Fail(w, "an application needs a name and a long name");
                });
    reader.List(document, "tablets", "profile",
                [&](const json& v, const std::string& w)
                { reader.Tablet(v, profile.tablets.emplace_back(), w); });
    // A default display is added when "displays" is missing or empty; an explicit [] also gets it.
    if (profile.displays.empty())
        profile.displays.push_back(SDisplayProfile{"Display", 0, 0, 1920, 1080});
    // Settings name their application by its short name, matched exactly. Long names are not
    // consulted.
    for (const STabletProfile& tablet : profile.tablets)
        for (const SAppSettingsProfile& settings : tablet.applicationSettings)
            if (std::none_of(profile.applications.begin(), profile.applications.end(),
                             [&](const SApplicationProfile& a)
                             { return a.name == settings.application; }))
                reader.Fail("profile.tablets",
                            "settings for an unknown application " + settings.application);
    // The profile keeps everything read up to the first error; only the return value tells
    // success.
    return reader.Ok();
}

bool CDeviceProfile::Load(const std::string& path, SDeviceProfile& profile, std::string& error)
{
    // Binary mode passes the file's bytes to the parser unchanged.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!Parse(text.str(), profile, error))
    {
        // Both failure messages start with the path, as in "path: profile.name: expected a
        // string".
        error = path + ": " + error;
        return false;
    }
    return true;
}

const char* CDeviceProfile::BuiltInDefaultText()
{
    // The text has static storage, so the pointer stays valid for the whole program.
    return kBuiltInDefault;
}

SDeviceProfile CDeviceProfile::BuiltInDefault()
{
    SDeviceProfile profile;
    std::string error;
    // The error text is dropped, and the profile is returned as Parse left it.
    Parse(kBuiltInDefault, profile, error); // covered by a test: the built-in text parses
    return profile;
}
