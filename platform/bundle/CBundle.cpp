// Bundle lookup, Info.plist reading and version packing.
#include "platform/bundle/CBundle.h"

#include "platform/bundle/CStringsTable.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <dlfcn.h>
#include <pugixml.hpp>
#include <system_error>

#ifndef PENVIA_INSTALL_LIBDIR
// Used as the last entry of the search path unless the build defines another folder.
#define PENVIA_INSTALL_LIBDIR "/usr/local/lib/penvia"
#endif

namespace fs = std::filesystem;

namespace
{
/// The folder of the module (shared object or program) this code was linked into.
fs::path ModuleFolder()
{
    // dladdr on the address of this very function names the loaded file that contains it, whether
    // a shared object or the program itself.
    Dl_info info{};
    // When dladdr fails the result is empty, and SearchPath then leaves the module folder out.
    if (::dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code error;
    // weakly_canonical resolves symlinks so that the folder is where the file really lies; if it
    // fails, the parent of the path as reported is used.
    fs::path module = fs::weakly_canonical(fs::path(info.dli_fname), error);
    return error ? fs::path(info.dli_fname).parent_path() : module.parent_path();
}

bool IsBundle(const fs::path& folder)
{
    std::error_code error;
    // The error_code form makes a missing or unreadable folder give false instead of throwing.
    return fs::is_regular_file(folder / "Contents" / "Info.plist", error);
}

/// The English names under which older bundles keep the language folders of some languages.
std::string_view EnglishLanguageName(std::string_view code)
{
    // Both "nb" and "no" map to "Norwegian"; codes not in the table have no English name.
    static constexpr struct
    {
        std::string_view code;
        std::string_view name;
    } kNames[] = {
        {"da", "Danish"},  {"de", "German"},     {"en", "English"}, {"es", "Spanish"},
        {"fi", "Finnish"}, {"fr", "French"},     {"it", "Italian"}, {"ja", "Japanese"},
        {"ko", "Korean"},  {"nb", "Norwegian"},  {"nl", "Dutch"},   {"no", "Norwegian"},
        {"pl", "Polish"},  {"pt", "Portuguese"}, {"ru", "Russian"}, {"sv", "Swedish"},
        {"cs", "Czech"},   {"hu", "Hungarian"},  {"tr", "Turkish"}, {"zh", "Chinese"},
    };
    for (const auto& entry : kNames)
        if (entry.code == code)
            return entry.name;
    // An unlisted code gives an empty name, which the add lambda in LanguagesForLocale drops.
    return {};
}

/// Reads one unsigned decimal number at text[pos]; false if there is none or it exceeds limit.
bool ReadNumber(std::string_view text, std::size_t& pos, unsigned limit, unsigned& out)
{
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    // from_chars takes no sign and no leading space, so "-1" and "+1" give false, and a number
    // beyond the range of unsigned gives an error; limit then bounds the field, e.g. 16 for a
    // minor part with limit 15 fails.
    auto [next, error] = std::from_chars(begin, end, out);
    if (error != std::errc() || next == begin || out > limit)
        return false;
    // pos moves past the digits only on success.
    pos += static_cast<std::size_t>(next - begin);
    return true;
}
} // namespace

std::optional<CBundle> CBundle::Open(const fs::path& folder)
{
    pugi::xml_document document;
    // A missing file or malformed XML gives none.
    if (!document.load_file((folder / "Contents" / "Info.plist").c_str()))
        return std::nullopt;
    const pugi::xml_node dict = document.child("plist").child("dict");
    if (!dict)
        return std::nullopt;
    CBundle bundle;
    bundle.mPath = folder;
    // The dict's children are taken in pairs: a key is kept only when its next sibling is a string
    // element, so integer, array or nested dict values are skipped, and emplace keeps the first of
    // duplicate keys.
    for (pugi::xml_node node = dict.first_child(); node; node = node.next_sibling())
    {
        if (std::string_view(node.name()) != "key")
            continue;
        const pugi::xml_node value = node.next_sibling();
        if (value && std::string_view(value.name()) == "string")
            bundle.mInfo.emplace(node.text().get(), value.text().get());
    }
    return bundle;
}

std::vector<fs::path> CBundle::SearchPath()
{
    std::vector<fs::path> path;
    // Empty entries from doubled, leading or trailing colons are skipped, e.g. "a::b:" gives the
    // folders a and b.
    if (const char* list = std::getenv("PENVIA_BUNDLE_PATH"); list != nullptr)
    {
        std::string_view rest(list);
        while (!rest.empty())
        {
            const std::size_t colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            if (!entry.empty())
                path.emplace_back(entry);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    if (fs::path module = ModuleFolder(); !module.empty())
        path.push_back(std::move(module));
    path.emplace_back(PENVIA_INSTALL_LIBDIR);
    return path;
}

std::optional<CBundle> CBundle::FindByIdentifier(std::string_view identifier)
{
    // Every candidate folder has its Info.plist read, and it matches only on an exact identifier.
    auto matches = [&](const fs::path& folder) -> std::optional<CBundle>
    {
        if (!IsBundle(folder))
            return std::nullopt;
        std::optional<CBundle> bundle = Open(folder);
        if (bundle && bundle->Identifier() == identifier)
            return bundle;
        return std::nullopt;
    };
    // The first match in search order wins; each folder is tried as the inside of a bundle, then
    // as a bundle itself, then through each of its direct children, with no deeper recursion.
    for (const fs::path& folder : SearchPath())
    {
        // A module inside a bundle lives in <bundle>/Contents/<platform>/.
        if (folder.parent_path().filename() == "Contents")
            if (auto bundle = matches(folder.parent_path().parent_path()))
                return bundle;
        if (auto bundle = matches(folder))
            return bundle;
        std::error_code error;
        // Using the error_code form, a missing or unreadable folder ends its scan without
        // throwing.
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error))
            if (auto bundle = matches(entry->path()))
                return bundle;
    }
    return std::nullopt;
}

std::string CBundle::InfoString(const std::string& key) const
{
    const auto found = mInfo.find(key);
    // A missing key and an empty value both give an empty string.
    return found == mInfo.end() ? std::string() : found->second;
}

std::uint32_t CBundle::PackVersionString(std::string_view text)
{
    std::size_t pos = 0;
    // stage starts at the release code 0x80, so a version with no stage packs as a release with
    // build 0.
    unsigned major = 0, minor = 0, bugFix = 0, stage = 0x80, build = 0;
    // The limits match the bit widths: 8 bits for major, 4 each for minor and bug-fix.
    if (!ReadNumber(text, pos, 255, major))
        return 0;
    if (pos < text.size() && text[pos] == '.')
    {
        ++pos;
        if (!ReadNumber(text, pos, 15, minor))
            return 0;
        if (pos < text.size() && text[pos] == '.')
        {
            ++pos;
            if (!ReadNumber(text, pos, 15, bugFix))
                return 0;
        }
    }
    if (pos < text.size())
    {
        static constexpr struct
        {
            std::string_view letters;
            unsigned code;
        } kStages[] = {{"fc", 0x80}, {"d", 0x20}, {"a", 0x40}, {"b", 0x60}};
        bool known = false;
        for (const auto& candidate : kStages)
            if (text.substr(pos).starts_with(candidate.letters))
            {
                stage = candidate.code;
                pos += candidate.letters.size();
                known = true;
                break;
            }
        if (!known || !ReadNumber(text, pos, 255, build) || pos != text.size())
            return 0;
    }
    // For example, "2.1.3b12" packs as 0x02000000 | 0x00100000 | 0x00030000 | 0x6000 | 0x0C =
    // 0x0213600C, and "1.0" as 0x01008000.
    return major << 24 | minor << 20 | bugFix << 16 | stage << 8 | build;
}

std::vector<std::string> CBundle::LanguagesForLocale(std::string_view locale)
{
    std::vector<std::string> languages;
    auto add = [&](std::string_view name)
    {
        // Empty names and duplicates are skipped, so each name keeps its first, best position.
        if (!name.empty() && std::find(languages.begin(), languages.end(), name) == languages.end())
            languages.emplace_back(name);
    };
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // A locale names a folder inside the bundle, so one with a path separator is ignored.
    if (locale != "C" && locale != "POSIX" && locale.find_first_of("/\\") == std::string_view::npos)
    {
        // language is the text before '_'; with no territory it equals locale, and only the bare
        // language is added.
        const std::string_view language = locale.substr(0, locale.find('_'));
        if (language != locale)
        {
            add(locale);
            // The zh territories TW, HK and MO add the traditional-script folder, and any other zh
            // territory adds the simplified one; a bare "zh" adds neither.
            if (language == "zh")
                add(locale == "zh_TW" || locale == "zh_HK" || locale == "zh_MO" ? "zh_Hant"
                                                                                : "zh_Hans");
        }
        add(language);
        add(EnglishLanguageName(language));
    }
    // For example, "de_DE.UTF-8@euro" gives de_DE, de, German, English, en; "en_US" gives en_US,
    // en, English, since the last two additions are duplicates.
    add("English");
    add("en");
    return languages;
}

std::vector<std::string> CBundle::PreferredLanguages()
{
    std::string_view locale;
    // The first of these variables that is set and non-empty is used; if none is, locale stays
    // empty, which gives only English and en.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
        {
            locale = value;
            break;
        }
    // LANGUAGE lists locales to try in order, as gettext reads it: only where a locale other
    // than C is set, and English only after every one of them.
    const char* list = std::getenv("LANGUAGE");
    const std::vector<std::string> fromLocale = LanguagesForLocale(locale);
    // front() is "English" only for an empty, C or POSIX locale, or one with a path separator;
    // LANGUAGE is then ignored.
    if (list == nullptr || *list == '\0' || fromLocale.front() == "English")
        return fromLocale;
    std::vector<std::string> languages;
    const auto add = [&](const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            if ((name != "English" && name != "en") || names.front().starts_with("en"))
                if (std::find(languages.begin(), languages.end(), name) == languages.end())
                    languages.push_back(name);
    };
    std::string_view rest(list);
    while (!rest.empty())
    {
        const std::size_t colon = rest.find(':');
        add(LanguagesForLocale(rest.substr(0, colon)));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    add(fromLocale);
    // Puts English and en at the end when no listed locale added them.
    for (const char* english : {"English", "en"})
        if (std::find(languages.begin(), languages.end(), english) == languages.end())
            languages.emplace_back(english);
    return languages;
}

const std::vector<std::shared_ptr<const CStringsTable>>&
CBundle::Tables(std::string_view table) const
{
    // Results are cached per table name, empty lists included, so each table file is read at most
    // once per bundle.
    if (const auto found = mTables.find(table); found != mTables.end())
        return found->second;
    // The languages are fixed at the first lookup; later changes to the environment do not affect
    // this bundle.
    if (!mLanguages)
        mLanguages = PreferredLanguages();
    std::vector<std::shared_ptr<const CStringsTable>> tables;
    const std::string fileName = std::string(table) + ".strings";
    for (const std::string& language : *mLanguages)
        if (auto read = CStringsTable::Read(ResourcesPath() / (language + ".lproj") / fileName))
            tables.push_back(std::make_shared<const CStringsTable>(std::move(*read)));
    // The returned reference stays valid because std::map never moves its elements when others are
    // inserted.
    return mTables.emplace(std::string(table), std::move(tables)).first->second;
}

std::optional<std::string> CBundle::LocalizedString(std::string_view key,
                                                    std::string_view table) const
{
    // A table name is a file name inside the language folder, never a path.
    if (table.empty() || table.find('/') != std::string_view::npos || table == "." || table == "..")
        return std::nullopt;
    // The first table in language order that has the key supplies the value.
    for (const auto& strings : Tables(table))
        if (const std::string* value = strings->Find(key))
            return *value;
    return std::nullopt;
}
