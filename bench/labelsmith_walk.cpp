// Labelsmith's walk and rewrite of a 50,000-file tree, timed beside find on the same tree.
#include "platform/io/StFileDescriptor.h"

#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr int kBundles = 50;
constexpr int kLanguages = 10;         // one InfoPlist.strings each: 500 in all
constexpr int kFilesPerLanguage = 100; // with InfoPlist.strings: 50,000 files in all

/// The content of each InfoPlist.strings: big-endian UTF-16 with a byte-order mark.
std::string StringsFile()
{
    const std::u16string text = u"/* Localized versions of Info.plist keys */\n\n"
                                u"CFBundleName = \"Tablet\";\n"
                                u"NSHumanReadableCopyright = \"Copyright \u00a9 2024\";\n";
    std::string bytes = "\xFE\xFF";
    for (char16_t unit : text)
    {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    StFileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd || WriteFully(fd.Get(), bytes.data(), bytes.size()) != 0 || fd.Close() != 0)
    {
        std::perror(path.c_str());
        std::exit(1);
    }
}

/// The tree, built once in a temporary folder and removed at exit: bundles with language
/// folders, each holding one InfoPlist.strings among 99 other files.
class CTree
{
public:
    static CTree& Instance()
    {
        static CTree tree;
        return tree;
    }

    const std::string& Destination() const { return mDestination; }
    const std::string& Source() const { return mSource; }

    /// Puts back the original content of the strings files, which each run appends to, and
    /// settles it on disk, so that no run flushes what the one before left dirty.
    void Restore() const
    {
        for (const std::string& path : mStringsFiles)
            WriteFile(path, mStringsFile);
        ::sync();
    }

    ~CTree() { std::filesystem::remove_all(mRoot); }

private:
    CTree() : mStringsFile(StringsFile())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "labelsmith-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::perror("mkdtemp");
            std::exit(1);
        }
        mRoot = pattern;
        mSource = mRoot + "/name.txt";
        WriteFile(mSource, "Penvia Tablet");
        mDestination = mRoot + "/tree";
        for (int bundle = 0; bundle < kBundles; ++bundle)
            for (int language = 0; language < kLanguages; ++language)
            {
                std::string folder = mDestination + "/Pane" + std::to_string(bundle) +
                                     ".prefPane/Contents/Resources/Language" +
                                     std::to_string(language) + ".lproj";
                std::filesystem::create_directories(folder);
                mStringsFiles.push_back(folder + "/InfoPlist.strings");
                for (int file = 1; file < kFilesPerLanguage; ++file)
                    WriteFile(folder + "/Resource" + std::to_string(file) + ".strings", "");
            }
        Restore();
    }

    std::string mStringsFile;
    std::string mRoot;
    std::string mSource;
    std::string mDestination;
    std::vector<std::string> mStringsFiles;
};

/// Runs a program with its output discarded; its wall time in seconds, or -1 if it failed.
double TimeProcess(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int error = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    RetryInterrupted([&] { return ::waitpid(child, &status, 0); });
    auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(stop - start).count();
}

/// find over the same tree: the baseline that a walk without rewriting can hope for.
void BM_FindBaseline(benchmark::State& state)
{
    const CTree& tree = CTree::Instance();
    for (auto _ : state)
    {
        double seconds = TimeProcess({"find", tree.Destination(), "-name", "InfoPlist.strings"});
        if (seconds < 0)
        {
            state.SkipWithError("find failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

/// One Labelsmith run (walk and 500 atomic rewrites) and one find, alternately on the same
/// tree; the counter ratio is the tool's time over find's.
void BM_LabelsmithWalk(benchmark::State& state)
{
    const CTree& tree = CTree::Instance();
    double findSeconds = 0;
    double toolSeconds = 0;
    for (auto _ : state)
    {
        tree.Restore();
        double find = TimeProcess({"find", tree.Destination(), "-name", "InfoPlist.strings"});
        double tool = TimeProcess({LABELSMITH_PATH, tree.Source(), tree.Destination()});
        if (find < 0 || tool < 0)
        {
            state.SkipWithError(find < 0 ? "find failed" : "Labelsmith failed");
            return;
        }
        state.SetIterationTime(tool);
        findSeconds += find;
        toolSeconds += tool;
    }
    double runs = static_cast<double>(state.iterations());
    state.counters["find_ms"] = findSeconds / runs * 1e3;
    state.counters["labelsmith_ms"] = toolSeconds / runs * 1e3;
    state.counters["ratio"] = toolSeconds / findSeconds;
}
} // namespace

BENCHMARK(BM_FindBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LabelsmithWalk)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
