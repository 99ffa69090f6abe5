// Atomic replacement of files' contents through temporary files beside them, in batches.
#include "labelsmith/CAtomicRewriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
/// Removes a temporary file (closing it first) and hands back the errno that made it necessary.
int Abandon(StFileDescriptor& fd, const std::string& temporary, int error)
{
    fd.Reset();
    ::unlink(temporary.c_str());
    return error;
}
} // namespace

int CAtomicRewriter::Stage(const std::string& path, const char* bytes, std::size_t count,
                           const struct stat& original)
{
    // ".InfoPlist.strings.XXXXXX" in the same folder: a rename within one file system is
    // atomic, and the hidden name never matches the files the tool looks for.
    std::string::size_type slash = path.rfind('/');
    std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string temporary = path.substr(0, nameStart);
    temporary += '.';
    temporary.append(path, nameStart);
    temporary += ".XXXXXX";

    StFileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd)
        return errno;
    if (WriteFully(fd.Get(), bytes, count) != 0)
        return Abandon(fd, temporary, errno);

    // The owner first: changing it may clear the set-user and set-group bits.
    struct stat made;
    if (::fstat(fd.Get(), &made) != 0)
        return Abandon(fd, temporary, errno);
    if ((made.st_uid != original.st_uid || made.st_gid != original.st_gid) &&
        ::fchown(fd.Get(), original.st_uid, original.st_gid) != 0)
        return Abandon(fd, temporary, errno);
    if (::fchmod(fd.Get(), original.st_mode & 07777) != 0)
        return Abandon(fd, temporary, errno);

    mStaged.push_back(SStaged{std::move(fd), std::move(temporary), path});
    if (mStaged.size() >= kBatchSize)
        Commit();
    return 0;
}

void CAtomicRewriter::Commit()
{
    // Write-back of every staged file starts at once; then the files are flushed from a few
    // threads together, so that the file system commits their flushes in a handful of journal
    // commits rather than one each. Only this tool's files are flushed (a whole-file-system sync
    // would also wait for every other program's unsaved data).
    for (const SStaged& staged : mStaged)
        ::sync_file_range(staged.fd.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);

    std::vector<int> flushErrors(mStaged.size(), 0);
    std::atomic<std::size_t> next{0};
    auto flush = [&]
    {
        for (std::size_t i; (i = next.fetch_add(1)) < mStaged.size();)
            flushErrors[i] = ::fsync(mStaged[i].fd.Get()) == 0 ? 0 : errno;
    };
    std::vector<std::thread> flushers;
    const std::size_t threads = std::min<std::size_t>(kFlushThreads, mStaged.size());
    for (std::size_t t = 1; t < threads; ++t)
        flushers.emplace_back(flush);
    flush();
    for (std::thread& flusher : flushers)
        flusher.join();

    for (std::size_t i = 0; i < mStaged.size(); ++i)
    {
        SStaged& staged = mStaged[i];
        int error = 0;
        if (flushErrors[i] != 0)
            error = Abandon(staged.fd, staged.temporary, flushErrors[i]);
        else if (staged.fd.Close() != 0)
            error = Abandon(staged.fd, staged.temporary, errno);
        else if (::rename(staged.temporary.c_str(), staged.path.c_str()) != 0)
            error = Abandon(staged.fd, staged.temporary, errno);
        mReporter(staged.path, error);
    }
    mStaged.clear();
}
