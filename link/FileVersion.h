// A five-part version number.
#pragma once

#include <cstdint>

/// A version as the driver reports it and the pane's bundle carries it.
struct FileVersion
{
    enum EStage : std::uint8_t
    {
        kStageDevelopment = 0, ///< development or alpha build
        kStageBeta = 1,
        kStageRelease = 2,
    };

    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t bugFix = 0;
    std::uint8_t stage = 0;
    std::uint8_t build = 0;

    /// Unpacks a 32-bit bundle version number: major in bits 31-24, minor 23-20, bug-fix 19-16,
    /// a stage code in 15-8 (0x60 beta, 0x80 release, anything else development) and build 7-0.
    static FileVersion FromPackedNumber(std::uint32_t packed);

    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};
static_assert(sizeof(FileVersion) == 5, "the driver sends a version as five bytes");
