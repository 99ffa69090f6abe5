// A tabletctl settings document that fills the default profile's driver to its documented bounds.
#include "tests/support/UBoundsDocument.h"

#include <string>

namespace
{
using Json = nlohmann::ordered_json;

/// The levels of lists a driver path reaches: the deepest menu has this many.
constexpr int kDeepestList = 6;
/// The entries of each application's menu.
constexpr std::size_t kEntriesPerMenu = 7;

Json Entry(int kind, const std::string& title)
{
    Json entry = {{"kind", kind}};
    if (!title.empty())
        entry["title"] = title;
    return entry;
}

/// A sub-menu whose entries form the list at level, down to the deepest list, which holds a
/// keystroke of 64 keys.
Json Chain(int level, std::size_t seed)
{
    Json inner = Entry(0, "Level " + std::to_string(level));
    inner["keys"] = UBoundsDocument::Keystroke(64, seed);
    Json menu = Entry(7, "Level " + std::to_string(level));
    menu["entries"] =
        Json::array({level == kDeepestList ? inner : Chain(level + 1, seed), Entry(8, "")});
    return menu;
}
} // namespace

std::string UBoundsDocument::Keystroke(std::size_t keys, std::size_t seed)
{
    static const char* const kModifiers[] = {"", "ctrl+", "shift+", "option+", "cmd+",
                                             "ctrl+shift+", "0x100+", "cmd+0x8000+"};
    std::string text;
    for (std::size_t k = 0; k < keys; ++k)
    {
        const std::size_t n = seed * 31 + k * 7;
        if (!text.empty())
            text += ' ';
        text += kModifiers[n % 8];
        switch (n % 4)
        {
        case 0: // a character of its own
            text += static_cast<char>('a' + n % 26);
            break;
        case 1: // a key code with its character
            text += "#" + std::to_string(n % 127 + 1) + ":" + static_cast<char>('A' + n % 26);
            break;
        case 2: // a key code alone
            text += "#" + std::to_string(n % 200 + 1);
            break;
        default: // a key code with a character written by its code (a space, a byte above 127)
            text += "#" + std::to_string(n % 90 + 1) + ":#" + std::to_string(n % 2 ? 32 : 200);
            break;
        }
    }
    return text;
}

std::string UBoundsDocument::Text(std::size_t length, std::size_t seed)
{
    if (seed % 3 == 0 && length >= 6)
    {
        // Plain text that would read as keys: it must come back as text.
        std::string keys = "ctrl+z";
        while (keys.size() + 2 <= length)
            keys += " " + std::string(1, static_cast<char>('a' + keys.size() % 26));
        return keys + std::string(length - keys.size(), 'x');
    }
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>(i % 11 == 5 ? ' ' : 'a' + (seed + i) % 26);
    return text;
}

nlohmann::ordered_json UBoundsDocument::Make(std::size_t applications)
{
    Json document = {{"format", "penvia-tabletctl-settings"}, {"version", 1}};
    Json& apps = document["applications"] = Json::array();
    Json& settings = document["settings"] = Json::object();
    settings["tablet:0/pen:0"] = {{"double-click-time", 400},
                                  {"side-switch-1", 8},
                                  {"side-switch-1-keys", Keystroke(64, 0)}};
    // The menu for all applications: every kind the driver takes, and the deepest list.
    Json everyKind = Json::array();
    for (int kind = 0; kind <= 9; ++kind)
        everyKind.push_back(kind == 7 ? Chain(2, 1) : Entry(kind, Text(kind + 1, kind)));
    everyKind[0]["keys"] = Keystroke(1, 0);
    everyKind[5]["application"] = "/usr/bin/" + std::string(200, 'p');
    Json menus = Json::array({{{"application", 0}, {"text", ""}, {"value", 0},
                               {"entries", everyKind}}});
    for (std::size_t i = 0; i < applications; ++i)
    {
        const std::uint32_t id = 5000 + static_cast<std::uint32_t>(i);
        const std::string app = std::to_string(id);
        apps.push_back({{"id", id},
                        {"name", Text(i % 63 + 1, i + 1)},
                        {"long-name", "org.example.app" + app}});
        settings["tablet:0/pen:0 app:" + app] = {
            {"double-click-time", 300 + i},
            {"tip-feel", "0,100,900,1100,2000,2047"},
            {"side-switch-2", 8},
            {"side-switch-2-keys", Keystroke(i % 64 + 1, i)}};
        settings["tablet:0/puck:0 app:" + app] = {{"button-1", 8},
                                                  {"button-1-keys", Keystroke(64 - i % 64, i)}};
        settings["tablet:0 app:" + app] = {{"tablet-button-1", 5}};
        Json entries = Json::array();
        for (std::size_t e = 0; e < kEntriesPerMenu; ++e)
        {
            Json entry = Entry(0, Text((i + e) % 63 + 1, i + e));
            entry["keys"] = Keystroke((i * kEntriesPerMenu + e) % 64 + 1, i + e);
            entries.push_back(entry);
        }
        menus.push_back({{"application", id}, {"text", ""}, {"value", 0}, {"entries", entries}});
    }
    document["popup-menus"] = {{"tablet:0", menus}};
    return document;
}
