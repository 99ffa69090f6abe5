// A temporary folder tree that Labelsmith tests build, inspect and remove.
#include "tests/labelsmith/CScratchTree.h"

#include "tests/labelsmith/ULabelsmithProcess.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

CScratchTree::CScratchTree()
{
    // mkdtemp rewrites the XXXXXX in place, so it is given the string's own writable buffer.
    std::string pattern = (fs::temp_directory_path() / "labelsmith-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        // The test is marked failed but construction still finishes with mRoot empty, and the
        // destructor checks for that.
        ADD_FAILURE() << "mkdtemp failed";
        return;
    }
    mRoot = pattern;
    // Unprivileged runs must reach the tree.
    ::chmod(mRoot.c_str(), 0755);
}

CScratchTree::~CScratchTree()
{
    if (mRoot.empty())
        return;
    // Folders a test locked must be opened again before they can be emptied.
    OpenAllFolders();
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(mRoot, error);
}

void CScratchTree::OpenAllFolders() const
{
    // Each folder is opened before the iterator descends into it.
    ::chmod(mRoot.c_str(), 0755);
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(mRoot, error);
         it != fs::recursive_directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        // The check comes before the next increment descends into the folder. Symlinks are skipped
        // so that chmod never follows them out of the tree.
        if (it->is_directory(error) && !it->is_symlink(error))
            ::chmod(it->path().c_str(), 0755);
    }
}

void CScratchTree::Write(const std::string& relative, const std::string& bytes) const
{
    fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    // Missing parent folders are created, and an existing file is truncated. The ASSERT returns
    // only from this function.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

void CScratchTree::MakeFolder(const std::string& relative) const
{
    fs::create_directories(Path(relative));
}

std::string CScratchTree::Read(const std::string& relative) const
{
    std::ifstream in(Path(relative), std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened yields an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

void CScratchTree::SetMode(const std::string& relative, mode_t mode) const
{
    ASSERT_EQ(::chmod(Path(relative).c_str(), mode), 0) << relative;
}

void CScratchTree::GiveToRunner(const std::string& relative) const
{
    // Only root can change owners; other runs already own the tree. lchown changes a symlink
    // itself, not its target, and sets both user and group.
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::lchown(Path(relative).c_str(), ULabelsmithProcess::kUnprivilegedId,
                       ULabelsmithProcess::kUnprivilegedId),
              0)
        << relative;
}

std::vector<std::string> CScratchTree::List(const std::string& relative) const
{
    std::vector<std::string> items;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(
             Path(relative), fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        // Paths are relative to mRoot, not to `relative`: listing "a" that holds b.txt gives
        // "a/b.txt". Unreadable folders are skipped, and the listing stops at the first error.
        items.push_back(fs::relative(it->path(), mRoot).string());
    }
    std::sort(items.begin(), items.end());
    return items;
}
