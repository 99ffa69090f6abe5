// Depth-first, pre-order walk of a folder tree on opendir, readdir and lstat.
#include "labelsmith/CFolderWalk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace
{
bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

/// Whether opendir failed because the folder may not be read, which skips the folder.
bool IsUnreadable(int error)
{
    return error == EACCES || error == EPERM;
}
} // namespace

int CFolderWalk::Walk(std::string_view root, ItemStep step, void* context)
{
    // Items are joined as prefix, slash, name: trailing slashes of the root are dropped, and
    // the root "/" joins with an empty prefix.
    while (root.size() > 1 && root.back() == '/')
        root.remove_suffix(1);
    // mPath is the one path string for the whole walk. Each item cuts it back to its folder's
    // length and appends its own name.
    mPath.assign(root);
    mFailedPath.clear();

    // The root is listed before its pathLength is set. Any failure here, even a permission one,
    // ends the walk with the root as FailedPath.
    std::vector<SFolder> stack(1);
    if (int error = ListFolder(stack.back()))
        return Fail(error);
    // Example: root "/" gives prefix length 0, so item "etc" becomes "/etc". Root "/a" gives
    // "/a/etc".
    stack.back().pathLength = root == "/" ? 0 : mPath.size();

    while (!stack.empty())
    {
        SFolder& folder = stack.back();
        if (folder.next == folder.entries.size())
        {
            stack.pop_back();
            continue;
        }
        // next advances before the step runs, so coming back to this folder continues with the
        // following entry.
        const SEntry entry = folder.entries[folder.next++];
        std::string_view name(folder.names.data() + entry.nameOffset, entry.nameLength);
        mPath.resize(folder.pathLength);
        mPath += '/';
        mPath += name;

        bool isFolder = entry.type == DT_DIR;
        // DT_UNKNOWN comes from file systems that do not fill d_type. lstat, not stat, keeps a
        // link to a folder from counting as a folder.
        if (entry.type == DT_UNKNOWN)
        {
            struct stat info;
            if (::lstat(mPath.c_str(), &info) != 0)
                return Fail(errno);
            isFolder = S_ISDIR(info.st_mode);
        }

        step(SFolderItem{name, isFolder, mPath}, context);
        if (!isFolder)
            continue;

        SFolder child;
        child.pathLength = mPath.size();
        // The child is pushed only after a whole listing, so a folder that failed leaves no frame
        // behind.
        if (int error = ListFolder(child))
        {
            if (!IsUnreadable(error))
                return Fail(error);
            std::fprintf(stderr, "Labelsmith unable to read folder %s (%d); skipping\n",
                         mPath.c_str(), error);
            continue;
        }
        stack.push_back(std::move(child));
    }
    return 0;
}

int CFolderWalk::ListFolder(SFolder& folder)
{
    DIR* dir = ::opendir(mPath.c_str());
    if (dir == nullptr)
        return errno;
    int error = 0;
    for (;;)
    {
        // A null readdir means both the end and an error. errno is cleared first so that only a
        // nonzero errno afterwards marks an error.
        errno = 0;
        const dirent* item = ::readdir(dir);
        if (item == nullptr)
        {
            error = errno;
            break;
        }
        if (IsDotOrDotDot(item->d_name))
            continue;
        std::size_t length = std::strlen(item->d_name);
        folder.entries.push_back(SEntry{static_cast<std::uint32_t>(folder.names.size()),
                                        static_cast<std::uint32_t>(length), item->d_type});
        folder.names.append(item->d_name, length);
    }
    ::closedir(dir);
    return error;
}

int CFolderWalk::Fail(int error)
{
    // mPath still holds the item or folder being worked on, so the copy names where the walk
    // stopped.
    mFailedPath = mPath;
    return error;
}
