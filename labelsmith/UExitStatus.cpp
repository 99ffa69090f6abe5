// Exit statuses of Labelsmith and the fold of an errno into one.
#include "labelsmith/UExitStatus.h"

int UExitStatus::FromErrno(int error)
{
    // Zero or a negative value would fold to 0 or below, which reads as success, so they take 248
    // instead.
    if (error < 1)
        return kExitLastErrnoStatus;
    // Example: errno 13 gives 1 + 12 % 248 = 13, errno 249 gives 1 + 248 % 248 = 1, and errno 248
    // gives 248.
    return 1 + (error - 1) % kExitLastErrnoStatus;
}

const char* UExitStatus::UsageText()
{
    // The exit-status table in this text has to agree with EExitStatus and FromErrno by hand,
    // since nothing links them. The adjacent literals form one static string.
    return "Usage: Labelsmith SOURCE DESTINATION\n"
           "   or: Labelsmith --help | --version\n"
           "\n"
           "Reads the new display name from the first 255 bytes of SOURCE (UTF-8) and, in every\n"
           "file named \"InfoPlist.strings\" under the folder DESTINATION, replaces the value of\n"
           "CFBundleName with it and appends an NSPrefPaneIconLabel entry holding it. Each\n"
           "backslash-n pair is dropped from the bundle name and kept in the icon label. Files\n"
           "are rewritten atomically; each one rewritten is named on standard output.\n"
           "\n"
           "Exit status:\n"
           "  0        the whole tree was walked (files that were skipped are named on\n"
           "           standard error)\n"
           "  1-248    DESTINATION could not be looked up, or the walk failed: the errno of\n"
           "           the failing call as 1 + (errno - 1) % 248, which is the errno itself\n"
           "           for every errno Linux defines\n"
           "  249      the file buffer could not be allocated\n"
           "  250      DESTINATION is not a folder\n"
           "  251      the bundle name could not be decoded\n"
           "  252      the source text is not valid UTF-8 (also when the 255-byte cut\n"
           "           falls inside a character)\n"
           "  253      SOURCE could not be read\n"
           "  254      SOURCE could not be opened\n"
           "  255      not exactly two arguments (and neither --help nor --version alone)\n";
}
