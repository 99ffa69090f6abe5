// Exit statuses of Labelsmith and the fold of an errno into one.
#pragma once

/// The fixed exit statuses of Labelsmith: the low eight bits of -1 to -7.
enum EExitStatus : int
{
    kExitCompleted = 0,
    kExitArguments = 255,       // -1: not exactly two arguments
    kExitSourceOpen = 254,      // -2: the source file cannot be opened
    kExitSourceRead = 253,      // -3: the source file cannot be read
    kExitIconLabel = 252,       // -4: the source text is not valid UTF-8
    kExitBundleName = 251,      // -5: the bundle name cannot be decoded
    kExitNotFolder = 250,       // -6: the destination is not a folder
    kExitNoBuffer = 249,        // -7: the file buffer cannot be allocated
    kExitLastErrnoStatus = 248, // the highest status an errno folds into
};

/// Maps the errno of a failed destination lookup or walk to an exit status.
class UExitStatus
{
public:
    /// 1 + (error - 1) mod 248: every errno lands in 1 to 248, apart from success and from the
    /// fixed statuses 249 to 255. Each errno Linux defines (1 to 133) is its own status.
    /// A value below 1 (no errno was set) gives 248.
    static int FromErrno(int error);

    /// The usage text, which also lists the exit statuses.
    static const char* UsageText();
};
