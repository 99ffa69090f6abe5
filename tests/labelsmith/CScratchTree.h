// A temporary folder tree that Labelsmith tests build, inspect and remove.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

/// A temporary folder holding a source file and a destination tree, removed at the end of the
/// test. Paths given to it are relative to its root.
class CScratchTree
{
public:
    CScratchTree();
    CScratchTree(const CScratchTree&) = delete;
    CScratchTree& operator=(const CScratchTree&) = delete;
    ~CScratchTree();

    const std::string& Root() const { return mRoot; }
    std::string Path(const std::string& relative) const { return mRoot + "/" + relative; }

    /// Writes bytes to the file, making the folders above it.
    void Write(const std::string& relative, const std::string& bytes) const;
    void MakeFolder(const std::string& relative) const;
    std::string Read(const std::string& relative) const;
    void SetMode(const std::string& relative, mode_t mode) const;
    /// Hands the item to the user that unprivileged runs use (nobody when the tests run
    /// as root; otherwise the current user already owns it).
    void GiveToRunner(const std::string& relative) const;

    /// Makes every folder of the tree readable and writable again after a test locked some.
    void OpenAllFolders() const;

    /// Every file and folder below relative, as paths relative to the root, sorted.
    std::vector<std::string> List(const std::string& relative) const;

private:
    std::string mRoot;
};
