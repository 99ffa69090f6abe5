// The preferences file on disk: read, written atomically, set aside when broken.
#include "driver/CPreferencesFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MakeFolders(const std::string& folder, std::string& error)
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
        return false;
    }
    if (!MakeFolders(Folder(folder), error))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}
} // namespace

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

CPreferencesFile::EReadResult CPreferencesFile::Read(std::string& text, std::string& error) const
{
    const int fd = ::open(mPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return EReadResult::kMissing;
        error = "cannot open " + mPath + ": " + std::strerror(errno);
        return EReadResult::kFailed;
    }
    text.clear();
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            error = "cannot read " + mPath + ": " + std::strerror(errno);
            ::close(fd);
            return EReadResult::kFailed;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > 64 * 1024 * 1024)
        {
            error = mPath + " is implausibly large";
            ::close(fd);
            return EReadResult::kFailed;
        }
    }
    ::close(fd);
    return EReadResult::kRead;
}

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

bool CPreferencesFile::Write(const std::string& text, std::string& error) const
{
    const std::string folder = Folder(mPath);
    if (!MakeFolders(folder, error))
        return false;
    const std::string temporary = mPath + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    if (!WriteAll(fd, text) || ::fsync(fd) != 0)
    {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(temporary.c_str(), mPath.c_str()) != 0)
    {
        error = "cannot replace " + mPath + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk for the new file to survive a power loss.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
