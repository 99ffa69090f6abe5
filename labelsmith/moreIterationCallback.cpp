// The per-item step of Labelsmith: rewrites one InfoPlist.strings file.
#include "labelsmith/moreIterationCallback.h"

#include "labelsmith/CFolderWalk.h"
#include "labelsmith/SRunContext.h"
#include "labelsmith/UStringsText.h"
#include "platform/io/StFileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8cpp/utf8.h>

namespace
{
constexpr std::string_view kTargetName = "InfoPlist.strings";

/// Reads the whole file into the run's buffer: first at most its first 4096 bytes, then,
/// for a bigger file, the rest, growing the buffer. The byte count, or -1 with errno set.
ssize_t ReadWholeFile(int fd, const struct stat& info, const char* path, CFileBuffer& buffer)
{
    ssize_t count = ReadFully(fd, buffer.Data(), SRunContext::kFileBufferSize);
    if (count < static_cast<ssize_t>(SRunContext::kFileBufferSize))
        return count;

    std::fprintf(stderr,
                 "Labelsmith callback read dest data for %s but it was to big; continuing\n", path);
    std::size_t total = static_cast<std::size_t>(count);
    std::size_t expected = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    for (;;)
    {
        // Room for what the file holds by its size and one more block, so that its end
        // is seen even if it grew meanwhile.
        std::size_t wanted = std::max(expected, total) + SRunContext::kFileBufferSize;
        if (!buffer.Reserve(wanted))
        {
            errno = ENOMEM;
            return -1;
        }
        ssize_t got = ReadFully(fd, buffer.Data() + total, buffer.Capacity() - total);
        if (got < 0)
            return -1;
        total += static_cast<std::size_t>(got);
        if (total < buffer.Capacity())
            return static_cast<ssize_t>(total);
    }
}
} // namespace

void moreIterationCallback(const SFolderItem& item, void* context)
{
    SRunContext& run = *static_cast<SRunContext*>(context);

    if (!utf8::is_valid(item.name.begin(), item.name.end()))
    {
        std::fputs("Labelsmith callback unable to make string for some file; skipping\n", stderr);
        return;
    }
    if (item.name != kTargetName)
        return;

    const char* path = item.path.c_str();
    if (item.path.size() >= PATH_MAX)
    {
        std::fprintf(stderr, "Labelsmith callback unable to make path for file (%ld); skipping\n",
                     static_cast<long>(ENAMETOOLONG));
        return;
    }
    if (item.isFolder)
    {
        std::fprintf(stderr, "Labelsmith callback matching file %s is a directory; skipping\n",
                     path);
        return;
    }

    // Opened for writing too, although the new content goes to a temporary file: a file
    // without write permission is left alone. A link is not followed, and a special file
    // never blocks the walk.
    const StFileDescriptor file(::open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file)
    {
        std::fprintf(stderr, "Labelsmith callback failed to open(%d) dest file %s; skipping\n",
                     errno, path);
        return;
    }

    // An empty file reports error number 0.
    struct stat info;
    ssize_t count = -1;
    errno = 0;
    if (::fstat(file.Get(), &info) == 0)
    {
        if (S_ISREG(info.st_mode))
            count = ReadWholeFile(file.Get(), info, path, run.fileBuffer);
        else
            errno = EINVAL;
    }
    if (count <= 0)
    {
        std::fprintf(stderr, "Labelsmith callback failed to read(%d) dest data for %s; skipping\n",
                     errno, path);
        return;
    }

    std::u16string text;
    if (!UStringsText::DecodeExternal(run.fileBuffer.Data(), static_cast<std::size_t>(count), text))
    {
        std::fprintf(stderr, "Labelsmith callback unable to create string for %s; skipping\n",
                     path);
        return;
    }

    switch (UStringsText::ReplaceBundleName(text, run.bundleName))
    {
    case UStringsText::kReplaced:
        break;
    case UStringsText::kNoKeyMarker:
        std::fprintf(stderr,
                     "Labelsmith callback unable to find CFBundleName in string for %s; skipping\n",
                     path);
        return;
    case UStringsText::kNoValueEnd:
        std::fprintf(
            stderr,
            "Labelsmith callback unable to find end of CFBundleName in string for %s; skipping\n",
            path);
        return;
    }
    UStringsText::AppendIconLabel(text, run.iconLabel);

    std::string encoded;
    UStringsText::EncodeExternal(text, encoded);
    if (run.rewriter.Stage(item.path, encoded.data(), encoded.size(), info) != 0)
        ReportRewrite(item.path, EIO);
}

void ReportRewrite(const std::string& path, int error)
{
    if (error != 0)
    {
        std::fprintf(stderr, "Labelsmith callback unable to write data to %s; skipping\n",
                     path.c_str());
        return;
    }
    std::printf("Modified %s\n", path.c_str());
    std::fflush(stdout);
}
