// Depth-first, pre-order walk of a folder tree on opendir, readdir and lstat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One item of the tree as the walk hands it to the per-item step.
struct SFolderItem
{
    std::string_view name;   // the item's name, bytes as the file system holds them
    bool isFolder;           // a folder itself, not a link to one
    const std::string& path; // the destination path joined with the names down to the item
};

/// Walks a folder tree depth first and pre-order, calling a step for each item below the root
/// in the order the file system lists a folder, then descending into the item if it is a
/// folder. Links are not followed. A folder that may not be read is named on standard error
/// and not descended into; any other file-system error ends the walk.
class CFolderWalk
{
public:
    using ItemStep = void (*)(const SFolderItem& item, void* context);

    /// Walks the tree below root; 0 when the whole tree was walked, otherwise the errno that
    /// ended the walk (also when the root itself cannot be read). FailedPath names where.
    int Walk(std::string_view root, ItemStep step, void* context);

    const std::string& FailedPath() const { return mFailedPath; }

private:
    struct SEntry
    {
        std::uint32_t nameOffset;
        std::uint32_t nameLength;
        unsigned char type; // the d_type readdir gave
    };

    /// One folder's listing, read whole before any of its items is stepped, so that the
    /// files the step creates or renames never show up in it.
    struct SFolder
    {
        std::string names;
        std::vector<SEntry> entries;
        std::size_t next = 0;
        std::size_t pathLength = 0; // length of the folder's path in mPath
    };

    int ListFolder(SFolder& folder);
    int Fail(int error);

    std::string mPath;
    std::string mFailedPath;
};
