// Bundles: folders with Contents/Info.plist and Contents/Resources/, found by identifier.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A bundle on disk, the string entries of its Info.plist and its localized string tables.
class CStringsTable;

class CBundle
{
public:
    /// Reads folder/Contents/Info.plist; none if it is missing or not a property list.
    static std::optional<CBundle> Open(const std::filesystem::path& folder);

    /// Finds the bundle whose CFBundleIdentifier is identifier on the search path.
    static std::optional<CBundle> FindByIdentifier(std::string_view identifier);

    /// `$PENVIA_BUNDLE_PATH` (colon separated), the folder of the loaded module, then the
    /// install prefix's lib/penvia.
    static std::vector<std::filesystem::path> SearchPath();

    /// Packs `major.minor.bugfix[stage build]` (stage d, a, b or fc) into 32 bits: major in
    /// bits 31-24, minor 23-20, bug-fix 19-16, stage code 15-8, build 7-0. A version without a
    /// stage is a release with build 0. A string that does not have this form, or whose parts
    /// do not fit their bits, gives 0.
    static std::uint32_t PackVersionString(std::string_view text);

    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path ResourcesPath() const { return mPath / "Contents" / "Resources"; }
    /// The string value of key in Info.plist, or empty.
    std::string InfoString(const std::string& key) const;
    std::string Identifier() const { return InfoString("CFBundleIdentifier"); }
    /// CFBundleVersion packed as PackVersionString does.
    std::uint32_t VersionNumber() const { return PackVersionString(InfoString("CFBundleVersion")); }

    /// The language folder names (without ".lproj") to look in for the user's locale, best
    /// first: those of each locale in `LANGUAGE` (a colon-separated list, heeded as gettext
    /// does only while the locale is not C), then the first set of `LC_ALL`, `LC_MESSAGES` and
    /// `LANG`, as LanguagesForLocale gives them, English last.
    static std::vector<std::string> PreferredLanguages();
    /// The folder names for a locale value such as "de_DE.UTF-8@euro": "de_DE", "de", the
    /// English name of the language ("German"), ending with "English" and "en", which alone
    /// are left for an empty, "C" or "POSIX" locale.
    static std::vector<std::string> LanguagesForLocale(std::string_view locale);

    /// The value of key in the strings table named table (the file `<table>.strings`) of the
    /// first language folder, in PreferredLanguages order, whose table has it; none if no
    /// table has it. The languages are chosen at the first lookup; each table file is read
    /// once. A file that cannot be read or parsed counts as missing.
    std::optional<std::string> LocalizedString(std::string_view key, std::string_view table) const;

private:
    /// The readable tables named table, one per language folder that has it, best first.
    const std::vector<std::shared_ptr<const CStringsTable>>& Tables(std::string_view table) const;

    std::filesystem::path mPath;
    std::map<std::string, std::string, std::less<>> mInfo;
    mutable std::optional<std::vector<std::string>> mLanguages;
    mutable std::map<std::string, std::vector<std::shared_ptr<const CStringsTable>>, std::less<>>
        mTables;
};
