// Which of the driver's applications a window belongs to.
#include "driver/devices/UApplicationMatch.h"

#include "driver/SSettingsNode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace
{
constexpr std::uint16_t kParamAppName = 117;
constexpr std::uint16_t kParamAppLongName = 118;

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
    const std::string program = Lower(LastPart(window.program));
    const std::array<std::string, 4> names = {Lower(window.instance), Lower(window.windowClass),
                                              program, Lower(window.command)};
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
