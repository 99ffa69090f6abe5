// The setting that benchmarks read when they want a typical request.
#pragma once

#include "link/OBJECT_KEY.h"

#include <cstdint>

/// The tip's click threshold of the default tablet's pen: a typical 2-byte live item.
inline void FillTypicalSettingKeys(OBJECT_KEY* keys)
{
    ResetObjectKey(keys, kKeySlots);
    const std::uint16_t parameters[] = {2, 4, 11, 43};
    const std::uint32_t selectors[] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        keys[i].parameter = parameters[i];
        keys[i].selector = selectors[i];
    }
}
