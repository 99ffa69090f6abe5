// The applications installed for the desktop: the entries of the XDG applications folders.
#include "platform/desktop/UDesktopApplications.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Unset and empty variables both give an empty string, and callers treat them alike.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string Lower(std::string text)
{
    // Each char goes through unsigned char, since tolower takes only EOF or unsigned char values;
    // folding is done byte by byte.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsExecutableFile(const fs::path& path)
{
    std::error_code error;
    // The regular-file test keeps directories out, as their execute bit means search; access then
    // checks execute permission.
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

/// Every .desktop file below folder with its ID, sorted so that the result does not depend on
/// the order the file system lists them in.
std::vector<std::pair<std::string, fs::path>> EntriesBelow(const fs::path& folder)
{
    std::vector<std::pair<std::string, fs::path>> entries;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return entries;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    // A folder of links that loops would never end: stay within a sensible depth.
    constexpr int kMaxDepth = 8;
    // Iteration stops at the first error and returns what was gathered; folders that cannot be
    // opened are skipped instead.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        // From depth 8 on, the iterator does not descend into the current entry, so links that
        // loop end there.
        if (it.depth() >= kMaxDepth)
            it.disable_recursion_pending();
        const fs::path& path = it->path();
        if (path.extension() != ".desktop" || !it->is_regular_file(error))
            continue;
        // For folder /usr/share/applications and file kde/foo.desktop below it, the ID is
        // kde-foo.desktop.
        std::string id = path.lexically_relative(folder).generic_string();
        std::replace(id.begin(), id.end(), '/', '-');
        entries.emplace_back(std::move(id), path);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}
} // namespace

std::vector<fs::path> UDesktopApplications::Folders()
{
    std::vector<fs::path> folders;
    std::string home = Environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated as unset and falls back to $HOME/.local/share; with no
    // HOME either, no user folder is listed.
    if (home.empty() || home[0] != '/')
    {
        const std::string user = Environment("HOME");
        home = user.empty() ? std::string() : user + "/.local/share";
    }
    if (!home.empty())
        folders.push_back(fs::path(home) / "applications");
    std::string dirs = Environment("XDG_DATA_DIRS");
    if (dirs.empty())
        dirs = "/usr/local/share:/usr/share";
    std::istringstream list(dirs);
    std::string dir;
    while (std::getline(list, dir, ':'))
        // Relative entries are invalid and ignored.
        if (!dir.empty() && dir[0] == '/')
            folders.push_back(fs::path(dir) / "applications");
    return folders;
}

std::string UDesktopApplications::MessageLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (std::string value = Environment(name); !value.empty())
            return value;
    return {};
}

std::vector<CDesktopEntry> UDesktopApplications::Installed()
{
    return Installed(Folders(), MessageLocale(), Environment("XDG_CURRENT_DESKTOP"));
}

std::vector<CDesktopEntry> UDesktopApplications::Installed(const std::vector<fs::path>& folders,
                                                           const std::string& locale,
                                                           const std::string& currentDesktops)
{
    std::vector<CDesktopEntry> shown;
    std::set<std::string> decided;
    for (const fs::path& folder : folders)
        for (auto& [id, path] : EntriesBelow(folder))
        {
            // The ID is claimed before the file is read, so an entry that is unreadable, hidden or
            // filtered out in an earlier folder still masks same-ID entries in later folders.
            if (!decided.insert(id).second)
                continue;
            std::optional<CDesktopEntry> entry = CDesktopEntry::Read(path, locale);
            if (!entry)
                continue;
            entry->SetId(id);
            // Program() is empty when Exec is missing or its quoting is broken, so such entries
            // are dropped here.
            if (entry->Hidden() || entry->NoDisplay() || entry->Type() != "Application" ||
                entry->Name().empty() || entry->Program().empty() ||
                !entry->ShownIn(currentDesktops))
                continue;
            if (!entry->TryExec().empty() && !ProgramExists(entry->TryExec()))
                continue;
            shown.push_back(std::move(*entry));
        }
    // Stable, so entries whose names match ignoring case keep their folder-then-ID order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const CDesktopEntry& a, const CDesktopEntry& b)
                     { return Lower(a.Name()) < Lower(b.Name()); });
    return shown;
}

bool UDesktopApplications::ProgramExists(const std::string& program)
{
    if (program.empty())
        return false;
    // A name with a slash is checked as a path, relative to the working directory unless it starts
    // with /.
    if (program.find('/') != std::string::npos)
        return IsExecutableFile(program);
    // Empty PATH components are skipped, and an unset PATH finds nothing.
    std::istringstream path(Environment("PATH"));
    std::string dir;
    while (std::getline(path, dir, ':'))
        if (!dir.empty() && IsExecutableFile(fs::path(dir) / program))
            return true;
    return false;
}

std::string UDesktopApplications::DisplayName(const fs::path& path)
{
    // A .desktop file that cannot be read or has no Name falls back to its file name, as does any
    // other path.
    if (path.extension() == ".desktop")
        if (std::optional<CDesktopEntry> entry = CDesktopEntry::Read(path, MessageLocale());
            entry && !entry->Name().empty())
            return entry->Name();
    return path.filename().string();
}
