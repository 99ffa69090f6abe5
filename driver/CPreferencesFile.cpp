// The preferences file on disk: read, written atomically, set aside when broken.
#include "driver/CPreferencesFile.h"

#include "platform/io/StFileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Everything before the last slash: "a/b/c" gives "a/b", "/c" gives "/", and "c" gives ".".
std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Missing folders are made top down by recursing on the parent first, each with mode 0700; an
// existing path that is not a folder fails with ENOTDIR.
bool MakeFolders(const std::string& folder, std::string& error, int& errorNumber)
{
    if (folder.empty() || folder == "/" || folder == ".")
        return true;
    struct stat info
    {
    };
    if (::stat(folder.c_str(), &info) == 0)
    {
        if (S_ISDIR(info.st_mode))
            return true;
        error = folder + " is not a folder";
        errorNumber = ENOTDIR;
        return false;
    }
    if (!MakeFolders(Folder(folder), error, errorNumber))
        return false;
    // EEXIST counts as success, since another process may make the folder between the stat and the
    // mkdir.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        errorNumber = errno;
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

/// The file a path stands for: the path itself, or the end of the chain of symbolic links at
/// it (which need not exist yet). Replacing that file keeps the links in place.
bool FollowLinks(const std::string& path, std::string& target, std::string& error, int& errorNumber)
{
    target = path;
    // Forty hops are followed before the chain counts as a loop and ELOOP is reported.
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat info
        {
        };
        // A path that does not exist also ends the chain, so a dangling link resolves to the file
        // it names.
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), link, sizeof link);
        // readlink does not say when it cuts a name short, so a result that fills the buffer is
        // refused.
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof link)
        {
            errorNumber = length < 0 ? errno : ENAMETOOLONG;
            error = "cannot follow the link " + target + ": " + std::strerror(errorNumber);
            return false;
        }
        const std::string next(link, static_cast<std::size_t>(length));
        // A relative link is taken from the folder of the link that holds it.
        target = next[0] == '/' ? next : Folder(target) + "/" + next;
    }
    errorNumber = ELOOP;
    error = "cannot follow the link " + path + ": " + std::strerror(ELOOP);
    return false;
}
} // namespace

// XDG_CONFIG_HOME, else HOME with /.config, else the current folder; an empty variable counts as
// unset.
std::string CPreferencesFile::DefaultPath()
{
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0')
        base = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        base = std::string(home) + "/.config";
    else
        base = ".";
    return base + "/tabletdriver/preferences.json";
}

// kMissing only for a path that does not exist; other failures to open, a file that is not regular
// or one over kMaximumSize give kFailed or kTooLarge with error set.
CPreferencesFile::EReadResult CPreferencesFile::Read(std::string& text, std::string& error) const
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    StFileDescriptor file(::open(mPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file)
    {
        if (errno == ENOENT)
            return EReadResult::kMissing;
        error = "cannot open " + mPath + ": " + std::strerror(errno);
        return EReadResult::kFailed;
    }
    struct stat info
    {
    };
    if (::fstat(file.Get(), &info) != 0)
    {
        error = "cannot read " + mPath + ": " + std::strerror(errno);
        return EReadResult::kFailed;
    }
    if (!S_ISREG(info.st_mode))
    {
        error = mPath + " is not a regular file";
        return EReadResult::kFailed;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaximumSize)
    {
        error = mPath + " is implausibly large (" + std::to_string(info.st_size) + " bytes)";
        return EReadResult::kTooLarge;
    }
    // One byte more than the limit tells a file that grew since fstat from one that fits.
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t size = 0;
    for (;;)
    {
        // Fewer bytes than the buffer's room means the end of the file; a full buffer means the
        // file may have grown, so the buffer is doubled, up to kMaximumSize + 1, and reading goes
        // on.
        const ssize_t got = ReadFully(file.Get(), text.data() + size, text.size() - size);
        if (got < 0)
        {
            error = "cannot read " + mPath + ": " + std::strerror(errno);
            return EReadResult::kFailed;
        }
        size += static_cast<std::size_t>(got);
        if (size < text.size())
            break;
        // A buffer already past kMaximumSize and still filled means the file holds more than the
        // limit.
        if (text.size() > kMaximumSize)
        {
            error = mPath + " is implausibly large";
            return EReadResult::kTooLarge;
        }
        text.resize(std::min(text.size() * 2, kMaximumSize + 1));
    }
    text.resize(size);
    return EReadResult::kRead;
}

// Renames the file to the path plus ".broken-" and the local time as YYYYmmdd-HHMMSS, adding "-1"
// up to "-99" when that name is taken; lstat counts a dangling link as taken too.
bool CPreferencesFile::SetAside(std::string& movedTo, std::string& error) const
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        movedTo = mPath + ".broken-" + stamp + (attempt == 0 ? "" : "-" + std::to_string(attempt));
        struct stat info
        {
        };
        if (::lstat(movedTo.c_str(), &info) == 0)
            continue;
        if (::rename(mPath.c_str(), movedTo.c_str()) == 0)
            return true;
        error = "cannot set " + mPath + " aside: " + std::strerror(errno);
        return false;
    }
    error = "cannot find a free name to set " + mPath + " aside";
    return false;
}

// Writes a temporary file next to the link target and renames it over the target, so a reader sees
// the old file or the new one whole; the temporary carries the process id and is removed on
// failure.
bool CPreferencesFile::Write(const std::string& text, std::string& error, int& errorNumber) const
{
    std::string target;
    if (!FollowLinks(mPath, target, error, errorNumber))
        return false;
    const std::string folder = Folder(target);
    if (!MakeFolders(folder, error, errorNumber))
        return false;
    const std::string temporary = target + ".tmp-" + std::to_string(::getpid());
    StFileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file)
    {
        errorNumber = errno;
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    // A full disk or a file-size limit may show at any of these steps, the last at close.
    if (WriteFully(file.Get(), text.data(), text.size()) != 0 || ::fsync(file.Get()) != 0 ||
        file.Close() != 0)
    {
        errorNumber = errno;
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        file.Reset();
        ::unlink(temporary.c_str());
        return false;
    }
    // rename replaces the target in one step; on failure the target is left as it was and only the
    // temporary is removed.
    if (::rename(temporary.c_str(), target.c_str()) != 0)
    {
        errorNumber = errno;
        error = "cannot replace " + target + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk for the new file to survive a power loss.
    if (StFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir)
        ::fsync(dir.Get());
    return true;
}
