// Atomic replacement of files' contents through temporary files beside them, in batches.
#pragma once

#include "platform/io/StFileDescriptor.h"

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

struct stat;

/// Replaces files' contents so that, at every moment, each file holds either its old content
/// or the whole new content, even if the process is killed or the disk fills. New contents
/// are staged in temporary files beside the originals; a commit starts the write-back of the
/// whole batch at once, flushes each file to disk, and only then renames it over its
/// original. A killed run can leave hidden temporary files behind, never a damaged original.
class CAtomicRewriter
{
public:
    /// Reports one committed file: error is 0 when it was replaced, else the errno that
    /// kept it unchanged.
    using Reporter = void (*)(const std::string& path, int error);

    /// How many staged files a commit waits for; each keeps a descriptor open until then.
    static constexpr std::size_t kBatchSize = 128;
    /// How many threads flush a batch together.
    static constexpr std::size_t kFlushThreads = 16;

    explicit CAtomicRewriter(Reporter reporter) : mReporter(reporter) {}
    CAtomicRewriter(const CAtomicRewriter&) = delete;
    CAtomicRewriter& operator=(const CAtomicRewriter&) = delete;
    /// Commits whatever is still staged.
    ~CAtomicRewriter() { Commit(); }

    /// Writes bytes to a new temporary file in the folder of path with the owner and
    /// permission bits of original, and stages it; commits when the batch is full. Returns 0,
    /// or the errno of the step that failed, the temporary file then removed and path
    /// untouched (and not reported).
    int Stage(const std::string& path, const char* bytes, std::size_t count,
              const struct stat& original);

    /// Flushes the staged files to disk, renames each over its original and reports each.
    void Commit();

private:
    struct SStaged
    {
        StFileDescriptor fd;
        std::string temporary;
        std::string path;
    };

    std::vector<SStaged> mStaged;
    Reporter mReporter;
};
