// The shared test data, which a plain clone of the project lacks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// Finds folders of the shared test data (PENVIA_TESTDATA_DIR, by default ../shared/testdata
/// beside the source tree). Tests that read them skip, with the reason, where the folder is
/// absent, and run wherever it is there:
///     const auto folder = USharedTestData::Folder("real-infoplist-strings");
///     if (!std::filesystem::is_directory(folder))
///         GTEST_SKIP() << USharedTestData::AbsentReason(folder);
class USharedTestData
{
public:
    static std::filesystem::path Folder(std::string_view name)
    {
        return std::filesystem::path(PENVIA_TESTDATA_DIR) / name;
    }
    /// Why a test of folder does not run.
    static std::string AbsentReason(const std::filesystem::path& folder)
    {
        return "the shared test data " + folder.lexically_normal().string() +
               " is absent (a plain clone has none beside it; configure PENVIA_TESTDATA_DIR "
               "to point elsewhere)";
    }
};
