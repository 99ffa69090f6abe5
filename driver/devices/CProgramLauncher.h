// Starts the program a button's "Open/Run" function names, detached from the driver.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

/// Runs a desktop entry's command or an executable file as a process of its own: never through
/// a shell, in a new session that is no child of the driver, with standard input from
/// /dev/null, none of the driver's other descriptors, and the home folder as its working
/// folder. Launch returns once the program has been executed or has failed to be.
class CProgramLauncher
{
public:
    /// Starts what path names. A path ending in ".desktop" that reads as a desktop entry runs
    /// its Exec arguments (a program without "/" is looked up along $PATH); any other path runs
    /// that file itself with no arguments. False, with a one-line reason that names the path
    /// and the system's error, when nothing could be started; nothing is left running then.
    static bool Launch(const std::string& path, std::string& error);
    /// Starts the executable file with arguments (after its own name), in a session of its own
    /// as Launch does, but as a child of the caller, so that the caller can tell whether it
    /// still runs: pid receives its process, which the caller reaps (waitpid). False with a
    /// reason, as Launch, when it could not be started.
    static bool StartChild(const std::string& file, const std::vector<std::string>& arguments,
                           pid_t& pid, std::string& error);
    /// The file a program name runs: the name itself when it holds a "/", else the first
    /// executable regular file of that name along $PATH (the search execvp makes, done before
    /// the fork and without its fallback of running a file through the shell). False with the
    /// errno when there is none.
    static bool FindProgram(const std::string& name, std::string& file, int& errorNumber);
};
