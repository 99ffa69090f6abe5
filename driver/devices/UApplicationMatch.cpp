// Which of the driver's applications a window belongs to.
#include "driver/devices/UApplicationMatch.h"

#include "driver/SSettingsNode.h"
#include "link/DriverProtocol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace
{
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view WithoutSuffix(std::string_view text, std::string_view suffix)
{
    return text.ends_with(suffix) ? text.substr(0, text.size() - suffix.size()) : text;
}

/// The part after the last '/' (a path's file) or, without one, after the last '.' (an
/// application ID's own name).
std::string_view LastPart(std::string_view text)
{
    const std::size_t slash = text.rfind('/');
    if (slash != std::string_view::npos)
        return text.substr(slash + 1);
    const std::size_t dot = text.rfind('.');
    return dot != std::string_view::npos ? text.substr(dot + 1) : text;
}

/// A name without a version at its end ("gimp" of "gimp-2.10"), as programs that are installed
/// beside other versions of themselves name their windows.
std::string_view WithoutVersion(std::string_view name)
{
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size())
        return name;
    const std::string_view version = name.substr(dash + 1);
    const bool numbers = std::all_of(version.begin(), version.end(), [](char c)
                                     { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
    return numbers ? name.substr(0, dash) : name;
}

/// A flat string as the driver stores it: up to its first NUL.
std::string Text(const SSettingsNode& node, std::uint16_t parameter)
{
    const std::string* bytes = node.FindCurrent(parameter, 0);
    if (bytes == nullptr)
        return std::string();
    return bytes->substr(0, bytes->find('\0'));
}
} // namespace

int UApplicationMatch::Closeness(const std::string& name, const std::string& longName,
                                 const SWindowIdentity& window)
{
    std::array<std::string, 8> names = {Lower(window.instance), Lower(window.windowClass),
                                        Lower(LastPart(window.program)), Lower(window.command)};
    for (std::size_t i = 0; i < 4; ++i)
        names[4 + i] = std::string(WithoutVersion(names[i]));
    const auto named = [&](const std::string& wanted)
    { return !wanted.empty() && std::find(names.begin(), names.end(), wanted) != names.end(); };

    const std::string_view id = WithoutSuffix(longName, ".desktop");
    if (!id.empty() && (id == window.program || named(Lower(id))))
        return 2;
    if (named(Lower(LastPart(id))) || named(Lower(name)))
        return 1;
    return 0;
}

std::uint32_t UApplicationMatch::AppIdOf(const SSettingsNode& applications,
                                         const SWindowIdentity& window)
{
    if (window.Empty())
        return 0;
    std::uint32_t best = 0;
    int bestCloseness = 0;
    for (const auto& app : applications.entries)
    {
        if (app->appId == 0)
            continue;
        const int closeness =
            Closeness(Text(*app, kParamAppName), Text(*app, kParamAppLongName), window);
        if (closeness > bestCloseness)
        {
            best = app->appId;
            bestCloseness = closeness;
        }
    }
    return best;
}
