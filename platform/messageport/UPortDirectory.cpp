// Resolution and safety checks of the message-port directory.
#include "platform/messageport/UPortDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string EnvOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}
} // namespace

std::string UPortDirectory::Path()
{
    // A variable that is set but empty counts as unset. The order is MESSAGE_PORT_DIR, then
    // XDG_RUNTIME_DIR, then a directory under /tmp named with the user id.
    if (std::string dir = EnvOrEmpty("MESSAGE_PORT_DIR"); !dir.empty())
        return dir;
    if (std::string dir = EnvOrEmpty("XDG_RUNTIME_DIR"); !dir.empty())
        return dir;
    return "/tmp/message-ports-" + std::to_string(::getuid());
}

std::string UPortDirectory::SocketPath(std::string_view name)
{
    std::string path = Path();
    path += '/';
    path += name;
    return path;
}

bool UPortDirectory::PrepareForServing(const std::string& dir, std::string& error)
{
    // An existing directory is accepted as it stands and is then checked in the same way as for a
    // client. A new one gets mode 0700, less the umask.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = "cannot create port directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    return CheckForConnecting(dir, error);
}

bool UPortDirectory::CheckForConnecting(const std::string& dir, std::string& error)
{
    struct stat info
    {
    };
    // stat follows a symbolic link, so the checks below apply to whatever the path leads to.
    if (::stat(dir.c_str(), &info) != 0)
    {
        error = "cannot examine port directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode))
    {
        error = "port directory " + dir + " is not a directory";
        return false;
    }
    if (info.st_uid != ::geteuid())
    {
        error = "port directory " + dir + " belongs to another user (" +
                std::to_string(info.st_uid) + ")";
        return false;
    }
    // Only write permission for group and others is refused; the read and search bits are left
    // alone.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    {
        error = "port directory " + dir + " may be written by others";
        return false;
    }
    return true;
}

std::string UPortDirectory::DirectoryOf(const std::string& socketPath)
{
    // Examples: "/run/p/x" gives "/run/p", "/x" gives "/", and a bare "x" gives ".".
    const std::string::size_type slash = socketPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : socketPath.substr(0, slash);
}
