// Unpacking of bundle version numbers.
#include "link/FileVersion.h"

// For example, 0x02108003 unpacks to major 2, minor 1, bug-fix 0, stage code 0x80 (release) and
// build 3.
FileVersion FileVersion::FromPackedNumber(std::uint32_t packed)
{
    FileVersion version;
    version.major = static_cast<std::uint8_t>(packed >> 24);
    version.minor = static_cast<std::uint8_t>((packed >> 20) & 0xF);
    version.bugFix = static_cast<std::uint8_t>((packed >> 16) & 0xF);
    // The cast keeps only bits 15-8 of the shifted value.
    const auto stageCode = static_cast<std::uint8_t>(packed >> 8);
    version.stage = stageCode == 0x60   ? kStageBeta
                    : stageCode == 0x80 ? kStageRelease
                                        : kStageDevelopment;
    version.build = static_cast<std::uint8_t>(packed);
    return version;
}
