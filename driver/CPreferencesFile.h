// The preferences file on disk: read, written atomically, set aside when broken.
#pragma once

#include <cstddef>
#include <string>

/// One preferences file. Writing goes to a temporary file in the same folder as the file
/// itself (through a symbolic link at the path, the folder of its target), which is synced
/// and renamed over the old one, so that a crash at any moment leaves the old file or the new
/// one, never a mix.
class CPreferencesFile
{
public:
    enum class EReadResult
    {
        kMissing,
        kRead,
        kFailed,   ///< could not be read; left alone and never overwritten
        kTooLarge, ///< larger than any preferences file; to be set aside like a broken one
    };

    /// Larger files are not read: no preferences document comes near this size.
    static constexpr std::size_t kMaximumSize = 64 * 1024 * 1024;

    explicit CPreferencesFile(std::string path) : mPath(std::move(path)) {}

    /// `$XDG_CONFIG_HOME/tabletdriver/preferences.json`, else under `$HOME/.config`.
    static std::string DefaultPath();

    const std::string& Path() const { return mPath; }
    /// Reads a regular file only: anything else at the path (a FIFO, a device, a folder) fails
    /// at once instead of blocking or reading endlessly.
    EReadResult Read(std::string& text, std::string& error) const;
    /// Renames the file to a name beside it that says it is broken; hands out that name.
    bool SetAside(std::string& movedTo, std::string& error) const;
    /// False with a reason in error and the errno of the failed call in errorNumber; the old
    /// file is then untouched and no temporary file is left.
    bool Write(const std::string& text, std::string& error, int& errorNumber) const;

private:
    std::string mPath;
};
