// The preferences file on disk: read, written atomically, set aside when broken.
#pragma once

#include <string>

/// One preferences file. Writing goes to a temporary file in the same folder, which is synced
/// and renamed over the old one, so that a crash at any moment leaves the old file or the new
/// one, never a mix.
class CPreferencesFile
{
public:
    enum class EReadResult
    {
        kMissing,
        kRead,
        kFailed,
    };

    explicit CPreferencesFile(std::string path) : mPath(std::move(path)) {}

    /// `$XDG_CONFIG_HOME/tabletdriver/preferences.json`, else under `$HOME/.config`.
    static std::string DefaultPath();

    const std::string& Path() const { return mPath; }
    EReadResult Read(std::string& text, std::string& error) const;
    /// Renames the file to a name beside it that says it is broken; hands out that name.
    bool SetAside(std::string& movedTo, std::string& error) const;
    bool Write(const std::string& text, std::string& error) const;

private:
    std::string mPath;
};
