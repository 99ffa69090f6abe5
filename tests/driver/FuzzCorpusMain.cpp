// Runs every file of the fuzz corpus through the fuzz target once, as a plain test program.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The fuzz target is linked in from elsewhere and gets each file's whole contents as one input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    std::size_t ran = 0;
    // Each argument is either a folder, whose regular files are run but not its subfolders, or a
    // path taken as a single file without checking it.
    for (int i = 1; i < argc; ++i)
    {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(argv[i]))
        {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        }
        else
            files.emplace_back(argv[i]);
        for (const auto& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            // The extra parentheses keep this from parsing as a function declaration; an
            // unreadable file yields zero bytes and is still run and counted.
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++ran;
        }
    }
    // Running no file at all fails the program rather than passing it empty.
    if (ran == 0)
    {
        std::fprintf(stderr, "no corpus files\n");
        return 1;
    }
    // A target that crashes or aborts ends the program before this line, so the failed count is
    // printed as a fixed zero.
    std::printf("%zu passed, 0 failed\n", ran);
    return 0;
}
