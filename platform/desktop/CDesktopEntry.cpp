// One application entry of the desktop: a .desktop file's [Desktop Entry] group.
#include "platform/desktop/CDesktopEntry.h"

#include <fstream>
#include <sstream>

namespace
{
// Strips spaces, tabs and carriage returns at both ends, so CRLF line ends parse like LF ones;
// all-blank text gives an empty string.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

/// The escapes of string values.
std::string Unescape(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        // A backslash that ends the value has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size())
        {
            out.push_back(value[i]);
            continue;
        }
        // Moves i onto the escaped character so the loop's increment steps past the pair: a\sb
        // becomes "a b".
        switch (value[++i])
        {
        case 's': out.push_back(' '); break;
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case '\\': out.push_back('\\'); break;
        default:
            out.push_back('\\');
            out.push_back(value[i]);
            break;
        }
    }
    return out;
}

/// The locale names to try for a localized key, most specific first, then the plain key ("").
std::vector<std::string> LocaleCandidates(const std::string& locale)
{
    // Splits lang_COUNTRY.ENCODING@MODIFIER: the modifier keeps its '@' and the country its '_',
    // and the encoding is dropped. For de_DE.UTF-8@euro the candidates are de_DE@euro, de_DE,
    // de@euro, de and the plain key.
    std::string lang = locale;
    std::string modifier;
    if (const auto at = lang.find('@'); at != std::string::npos)
    {
        modifier = lang.substr(at);
        lang.erase(at);
    }
    if (const auto dot = lang.find('.'); dot != std::string::npos)
        lang.erase(dot);
    std::string country;
    if (const auto underscore = lang.find('_'); underscore != std::string::npos)
    {
        country = lang.substr(underscore);
        lang.erase(underscore);
    }
    std::vector<std::string> candidates;
    // C, POSIX and an empty locale yield only the plain key.
    if (!lang.empty() && lang != "C" && lang != "POSIX")
    {
        if (!country.empty() && !modifier.empty())
            candidates.push_back(lang + country + modifier);
        if (!country.empty())
            candidates.push_back(lang + country);
        if (!modifier.empty())
            candidates.push_back(lang + modifier);
        candidates.push_back(lang);
    }
    candidates.push_back("");
    return candidates;
}

bool IsTrue(const std::string& value)
{
    return value == "true";
}

/// Whether a ;-separated list holds one of the ;- or :-separated names.
bool ListHoldsAny(const std::string& list, const std::string& names)
{
    std::istringstream wanted(names);
    std::string name;
    // Each non-empty wanted name is compared with every ;-separated entry:
    // ListHoldsAny("GNOME;KDE;", "ubuntu:GNOME") is true.
    while (std::getline(wanted, name, ':'))
    {
        if (name.empty())
            continue;
        std::istringstream entries(list);
        std::string entry;
        while (std::getline(entries, entry, ';'))
            if (entry == name)
                return true;
    }
    return false;
}
} // namespace

std::optional<CDesktopEntry> CDesktopEntry::Read(const std::filesystem::path& file,
                                                 const std::string& locale)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    // Entries are small; a file of more than a megabyte is no entry.
    constexpr std::streamsize kMaxBytes = 1 << 20;
    // One byte beyond the limit is read so that a file of exactly the limit is told apart from a
    // larger one: a count above kMaxBytes means there was more.
    std::string text(static_cast<std::size_t>(kMaxBytes) + 1, '\0');
    stream.read(text.data(), kMaxBytes + 1);
    if (stream.gcount() > kMaxBytes)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(stream.gcount()));
    std::optional<CDesktopEntry> entry = Parse(text, locale);
    if (entry)
        entry->mPath = file;
    return entry;
}

std::optional<CDesktopEntry> CDesktopEntry::Parse(const std::string& text,
                                                  const std::string& locale)
{
    CDesktopEntry entry;
    bool inGroup = false;
    bool sawGroup = false;
    const std::vector<std::string> candidates = LocaleCandidates(locale);
    // Rank of the Name chosen so far, an index into candidates; starting past the end lets any
    // matching Name win first.
    std::size_t nameRank = candidates.size();

    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[')
        {
            // Only the first group counts as the entry; later ones are actions and the like.
            if (inGroup)
                break;
            // Groups before [Desktop Entry] are skipped; once inside it, the next header ends
            // parsing.
            inGroup = line == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = Trim(line.substr(0, equals));
        const std::string value = Unescape(Trim(line.substr(equals + 1)));
        std::string keyLocale;
        // A key written Name[de_DE] is split into key Name and locale de_DE; a key without a
        // closing bracket at its end stays whole.
        if (const auto bracket = key.find('['); bracket != std::string::npos && key.back() == ']')
        {
            keyLocale = key.substr(bracket + 1, key.size() - bracket - 2);
            key.erase(bracket);
        }
        if (key == "Name")
        {
            // The Name whose locale comes earliest in candidates wins whatever the line order, and
            // a repeat of the same locale keeps the first. With locale de_DE, Name=Files,
            // Name[de]=Dateien and Name[fr]=Fichiers give Dateien: rank 2, then 1, while fr
            // matches no candidate.
            for (std::size_t rank = 0; rank < candidates.size(); ++rank)
                if (candidates[rank] == keyLocale && rank < nameRank)
                {
                    entry.mName = value;
                    nameRank = rank;
                }
            continue;
        }
        if (!keyLocale.empty())
            continue;
        if (key == "Type")
            entry.mType = value;
        else if (key == "Exec")
            entry.mExec = value;
        else if (key == "TryExec")
            entry.mTryExec = value;
        else if (key == "Icon")
            entry.mIcon = value;
        else if (key == "NoDisplay")
            entry.mNoDisplay = IsTrue(value);
        else if (key == "Hidden")
            entry.mHidden = IsTrue(value);
        else if (key == "OnlyShowIn")
            entry.mOnlyShowIn = value;
        else if (key == "NotShowIn")
            entry.mNotShowIn = value;
    }
    if (!sawGroup)
        return std::nullopt;
    // Broken quoting leaves no arguments, so Program() is empty for such an entry.
    if (!SplitExec(entry.mExec, entry.mArguments))
        entry.mArguments.clear();
    return entry;
}

// Walks the value once: a space or tab outside quotes ends the current argument, a double quote
// opens a quoted span that may sit inside a word, and field codes are dropped. For sh -c "echo
// \"hi\"" %U the arguments are sh, -c and echo "hi"; %U leaves an empty argument, which is not
// kept.
bool CDesktopEntry::SplitExec(const std::string& exec, std::vector<std::string>& arguments)
{
    arguments.clear();
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i)
    {
        const char c = exec[i];
        if (quoted)
        {
            // Inside quotes a backslash escapes only ", `, $ and \; before any other character it
            // is kept as written.
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < exec.size() &&
                     std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
                current.push_back(exec[++i]);
            else
                current.push_back(c);
            continue;
        }
        if (c == ' ' || c == '\t')
        {
            // An argument that was only a field code leaves nothing.
            if (inArgument && !current.empty())
                arguments.push_back(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '"')
        {
            quoted = true;
            continue;
        }
        // %% gives a literal %, any other code is skipped with its letter; a % as the last
        // character is kept as written.
        if (c == '%' && i + 1 < exec.size())
        {
            // Field codes stand for files, URLs, the icon or the name at launch: removed here.
            if (exec[++i] == '%')
                current.push_back('%');
            continue;
        }
        current.push_back(c);
    }
    if (quoted)
    {
        arguments.clear();
        return false;
    }
    if (inArgument && !current.empty())
        arguments.push_back(current);
    return true;
}

bool CDesktopEntry::ShownIn(const std::string& currentDesktops) const
{
    // With no current desktops, a non-empty OnlyShowIn hides the entry and NotShowIn hides
    // nothing.
    if (!mOnlyShowIn.empty() && !ListHoldsAny(mOnlyShowIn, currentDesktops))
        return false;
    return mNotShowIn.empty() || !ListHoldsAny(mNotShowIn, currentDesktops);
}
