// Bundles: folders with Contents/Info.plist and Contents/Resources/, found by identifier.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A bundle on disk and the string entries of its Info.plist.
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

private:
    std::filesystem::path mPath;
    std::map<std::string, std::string, std::less<>> mInfo;
};
