// Labelsmith: gives the settings pane a new display name in its localized resource files.
#include "labelsmith/CFolderWalk.h"
#include "labelsmith/SRunContext.h"
#include "labelsmith/UExitStatus.h"
#include "labelsmith/UStringsText.h"
#include "labelsmith/moreIterationCallback.h"
#include "platform/io/StFileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/// The most bytes of the source file that make up the new name.
constexpr std::size_t kSourceLimit = 255;
} // namespace

int main(int argc, char** argv)
{
    // Asked alone, --help and --version answer on standard output; no build script passes
    // either as a source file.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::fputs(UExitStatus::UsageText(), stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version")
    {
        std::puts("Labelsmith " PENVIA_VERSION);
        return 0;
    }
    if (argc != 3)
    {
        std::fputs("Labelsmith failed to recieve enough commands; exiting\n", stderr);
        std::fputs(UExitStatus::UsageText(), stderr);
        return kExitArguments;
    }
    const char* sourcePath = argv[1];
    const char* destinationPath = argv[2];

    const StFileDescriptor source(::open(sourcePath, O_RDONLY | O_CLOEXEC));
    if (!source)
    {
        std::fputs("Labelsmith failed to open source file; exiting\n", stderr);
        return kExitSourceOpen;
    }
    // Read until the limit or the end, so that a pipe delivering in pieces gives the same text.
    char sourceBytes[kSourceLimit];
    const ssize_t count = ReadFully(source.Get(), sourceBytes, kSourceLimit);
    if (count < 0)
    {
        std::fputs("Failed to read source string; exiting\n", stderr);
        return kExitSourceRead;
    }
    const std::string sourceText(sourceBytes, static_cast<std::size_t>(count));

    // The names go between double quotes in the strings files, escaped so that they read back.
    SRunContext run;
    if (!UStringsText::DecodeUtf8(sourceText, run.iconLabel))
    {
        std::fputs("Labelsmith failed to create NSPrefPaneIconLabel string for source string; "
                   "exiting\n",
                   stderr);
        return kExitIconLabel;
    }
    if (!UStringsText::DecodeUtf8(UStringsText::RemoveBackslashN(sourceText), run.bundleName))
    {
        std::fputs("Labelsmith failed to create CFBundleName string for source string; exiting\n",
                   stderr);
        return kExitBundleName;
    }
    run.iconLabel = UStringsText::EscapeValue(run.iconLabel);
    run.bundleName = UStringsText::EscapeValue(run.bundleName);

    struct stat destination;
    if (::stat(destinationPath, &destination) != 0)
    {
        int error = errno;
        std::fprintf(stderr, "Labelsmith failed to FSPathMakeRef (%ld); exiting\n",
                     static_cast<long>(error));
        return UExitStatus::FromErrno(error);
    }
    if (!S_ISDIR(destination.st_mode))
    {
        std::fprintf(stderr, "Labelsmith supplied non-directory destination (%s); exiting\n",
                     destinationPath);
        return kExitNotFolder;
    }

    if (!run.fileBuffer.Allocate(SRunContext::kFileBufferSize))
    {
        std::fputs("Labelsmith unable to create file buffer; exiting\n", stderr);
        return kExitNoBuffer;
    }

    CFolderWalk walk;
    int error = walk.Walk(destinationPath, moreIterationCallback, &run);
    run.rewriter.Commit();
    if (error != 0)
    {
        std::fprintf(stderr, "Labelsmith failed to walk %s (%d); exiting\n",
                     walk.FailedPath().c_str(), error);
        return UExitStatus::FromErrno(error);
    }
    return kExitCompleted;
}
