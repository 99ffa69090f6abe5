// One application entry of the desktop: a .desktop file's [Desktop Entry] group.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// The keys of a desktop entry file that an application list needs, read with the user's
/// language for its name. Values are unescaped (\s \n \t \r \\); Exec is split into arguments
/// with its quoting undone and its field codes (%f, %U, ...) removed.
class CDesktopEntry
{
public:
    /// Reads the file; none when it cannot be read or has no [Desktop Entry] group. locale is
    /// the user's message locale (lang_COUNTRY.ENCODING@MODIFIER, any part may be missing).
    static std::optional<CDesktopEntry> Read(const std::filesystem::path& file,
                                             const std::string& locale = {});
    /// Parses the text of a file.
    static std::optional<CDesktopEntry> Parse(const std::string& text,
                                              const std::string& locale = {});

    /// Splits an Exec value into its arguments; false when its quoting is broken.
    static bool SplitExec(const std::string& exec, std::vector<std::string>& arguments);

    const std::filesystem::path& Path() const { return mPath; }
    /// The desktop file ID: the path below the applications folder, "/" written as "-".
    const std::string& Id() const { return mId; }
    const std::string& Type() const { return mType; }
    const std::string& Name() const { return mName; }
    const std::string& Exec() const { return mExec; }
    const std::string& TryExec() const { return mTryExec; }
    const std::string& Icon() const { return mIcon; }
    bool NoDisplay() const { return mNoDisplay; }
    bool Hidden() const { return mHidden; }
    /// The Exec arguments (field codes removed); empty when Exec is missing or broken.
    const std::vector<std::string>& Arguments() const { return mArguments; }
    /// The program Exec runs, its first argument; empty when there is none.
    std::string Program() const { return mArguments.empty() ? std::string() : mArguments[0]; }
    /// Whether a desktop-environment list leaves it out (OnlyShowIn / NotShowIn against
    /// $XDG_CURRENT_DESKTOP).
    bool ShownIn(const std::string& currentDesktops) const;

    void SetPath(std::filesystem::path path) { mPath = std::move(path); }
    void SetId(std::string id) { mId = std::move(id); }

private:
    std::filesystem::path mPath;
    std::string mId;
    std::string mType;
    std::string mName;
    std::string mExec;
    std::string mTryExec;
    std::string mIcon;
    std::string mOnlyShowIn;
    std::string mNotShowIn;
    bool mNoDisplay = false;
    bool mHidden = false;
    std::vector<std::string> mArguments;
};
