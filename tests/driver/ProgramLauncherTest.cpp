// Starting the program of an "Open/Run" button: real scripts and desktop entries on disk, run
// as detached processes.
#include "driver/devices/CProgramLauncher.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

/// A descriptor the test leaves open across exec, which the program must not get.
constexpr int kInheritedFd = 57;

/// Waits for a file to appear; false when the deadline passes first.
bool WaitForFile(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(path))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void WriteFile(const std::string& path, const std::string& text, fs::perms permissions)
{
    std::ofstream(path) << text;
    fs::permissions(path, permissions);
}

/// Whether any child of the test process has ended without being reaped.
bool ZombieChildLeft()
{
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) > 0;
}

/// A temporary folder that is the home folder, and a marker that the scripts write.
class ProgramLauncherTest : public ::testing::Test
{
protected:
    /// Writes an executable script that records its arguments, its parent, its working folder,
    /// its standard input and whether it got the test's open descriptor, and then (when
    /// asked) waits for the file "release" before it writes the file "finished".
    void WriteScript(const std::string& path, bool waitForRelease = false) const
    {
        std::string text = "#!/bin/sh\n"
                           "{\n"
                           "  for a in \"$0\" \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
                           "  printf 'ppid=%s\\n' \"$PPID\"\n"
                           "  printf 'cwd=%s\\n' \"$(pwd -P)\"\n"
                           "  printf 'stdin=%s\\n' \"$(readlink /proc/$$/fd/0)\"\n"
                           "  if [ -e /proc/$$/fd/" +
                           std::to_string(kInheritedFd) +
                           " ]; then echo fd=open; else echo fd=closed; fi\n"
                           "} > '" +
                           mMarker + ".tmp'\n" + "mv '" + mMarker + ".tmp' '" + mMarker + "'\n";
        if (waitForRelease)
            text += "i=0\n"
                    "while [ ! -e '" +
                    mFolder.File("release") +
                    "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                    "touch '" +
                    mFolder.File("finished") + "'\n";
        WriteFile(path, text, fs::perms::owner_all);
    }

    /// The arguments the script recorded, $0 first.
    std::vector<std::string> Arguments() const
    {
        std::vector<std::string> arguments;
        for (const std::string& line : Lines(mMarker))
            if (line.rfind("arg=", 0) == 0)
                arguments.push_back(line.substr(4));
        return arguments;
    }

    std::string Recorded(const std::string& name) const
    {
        for (const std::string& line : Lines(mMarker))
            if (line.rfind(name + "=", 0) == 0)
                return line.substr(name.size() + 1);
        return "(none)";
    }

    CTempFolder mFolder;
    std::string mMarker = mFolder.File("marker");
    StEnvironmentVariable mHome{"HOME", mFolder.Path()};
};
} // namespace

TEST_F(ProgramLauncherTest, RunsTheFileItselfDetachedAndNeverThroughAShell)
{
    // Quotes, spaces, a command substitution and a command separator: a shell would run
    // "touch" here; the launcher runs the file of that name.
    const std::string folder = mFolder.File("my \"odd\" 'apps'");
    fs::create_directory(folder);
    const std::string script = folder + "/run $(touch pwned); touch pwned2";
    WriteScript(script);
    const int inherited = ::dup2(STDERR_FILENO, kInheritedFd);
    ASSERT_EQ(inherited, kInheritedFd);
    // The test's own standard input for the while, so that the program's shows where it came
    // from: a file here, /dev/null in the program.
    const std::string input = mFolder.File("input");
    WriteFile(input, "", fs::perms::owner_read);
    const int savedInput = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
    const int inputFd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(inputFd, 0);
    ASSERT_EQ(::dup2(inputFd, STDIN_FILENO), STDIN_FILENO);
    ::close(inputFd);

    std::string error;
    const bool launched = CProgramLauncher::Launch(script, error);
    ::close(inherited);
    if (savedInput >= 0)
    {
        ::dup2(savedInput, STDIN_FILENO);
        ::close(savedInput);
    }
    else
        ::close(STDIN_FILENO);
    ASSERT_TRUE(launched) << error;
    EXPECT_FALSE(ZombieChildLeft());
    ASSERT_TRUE(WaitForFile(mMarker));

    EXPECT_EQ(Arguments(), std::vector<std::string>{script});
    EXPECT_NE(Recorded("ppid"), std::to_string(::getpid()));
    EXPECT_EQ(Recorded("cwd"), fs::canonical(mFolder.Path()).string());
    EXPECT_EQ(Recorded("stdin"), "/dev/null");
    EXPECT_EQ(Recorded("fd"), "closed");
    EXPECT_FALSE(fs::exists(mFolder.File("pwned")));
    EXPECT_FALSE(fs::exists(mFolder.File("pwned2")));
}

TEST_F(ProgramLauncherTest, ReturnsWhileTheProgramStillRuns)
{
    const std::string script = mFolder.File("waits");
    WriteScript(script, true);

    std::string error;
    ASSERT_TRUE(CProgramLauncher::Launch(script, error)) << error;
    // Had the launcher waited for the program, the script would have given up waiting.
    EXPECT_FALSE(fs::exists(mFolder.File("finished")));
    std::ofstream(mFolder.File("release")).flush();
    EXPECT_TRUE(WaitForFile(mFolder.File("finished")));
}

TEST_F(ProgramLauncherTest, RunsADesktopEntrysCommand)
{
    const std::string bin = mFolder.File("bin");
    fs::create_directory(bin);
    const std::string script = bin + "/show-args";
    WriteScript(script);
    // An executable that only ends in .desktop is run as itself.
    const std::string notAnEntry = mFolder.File("script.desktop");
    WriteScript(notAnEntry);
    const StEnvironmentVariable path("PATH", bin + ":/usr/bin:/bin");

    struct SCase
    {
        const char* name;
        std::string entry; ///< the file's text; none: run the path itself
        std::string path;
        std::vector<std::string> arguments;
    };
    const SCase cases[] = {
        {"a quoted argument with a space stays one, field codes go",
         "[Desktop Entry]\nType=Application\nName=Show\nExec=" + script +
             " \"one argument\" plain %U\n",
         mFolder.File("show.desktop"),
         {script, "one argument", "plain"}},
        {"a program without a folder is found along PATH",
         "[Desktop Entry]\nType=Application\nName=Show\nExec=show-args --new-window\n",
         mFolder.File("on-path.desktop"),
         {script, "--new-window"}},
        {"a file named .desktop that is no desktop entry", "", notAnEntry, {notAnEntry}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(mMarker);
        if (!c.entry.empty())
            WriteFile(c.path, c.entry, fs::perms::owner_read | fs::perms::owner_write);
        std::string error;
        ASSERT_TRUE(CProgramLauncher::Launch(c.path, error)) << error;
        ASSERT_TRUE(WaitForFile(mMarker));
        EXPECT_EQ(Arguments(), c.arguments);
    }
}

TEST_F(ProgramLauncherTest, WhatCannotBeStartedIsReportedWithItsPathAndReason)
{
    const std::string notExecutable = mFolder.File("not executable");
    WriteFile(notExecutable, "#!/bin/sh\ntouch '" + mMarker + "'\n",
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string noExec = mFolder.File("no-exec.desktop");
    WriteFile(noExec, "[Desktop Entry]\nType=Application\nName=Nothing\n",
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string missingProgram = mFolder.File("missing-program.desktop");
    WriteFile(missingProgram,
              "[Desktop Entry]\nType=Application\nName=Gone\nExec=no-such-program-here\n",
              fs::perms::owner_read | fs::perms::owner_write);
    const StEnvironmentVariable path("PATH", mFolder.Path());

    struct SCase
    {
        std::string path;
        std::string named; ///< how the reason names the path
        std::string reason;
    };
    const SCase cases[] = {
        {mFolder.File("missing"), mFolder.File("missing"), "No such file or directory"},
        {notExecutable, notExecutable, "Permission denied"},
        {mFolder.Path(), mFolder.Path(), "Permission denied"},
        {noExec, noExec, "no command"},
        {missingProgram, missingProgram, "No such file or directory"},
        // The reason stays one line whatever the path holds.
        {mFolder.File("two\nlines"), mFolder.File("two\\x0alines"), "No such file or directory"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(CProgramLauncher::Launch(c.path, error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_FALSE(ZombieChildLeft());
    }
    EXPECT_FALSE(fs::exists(mMarker));
}
