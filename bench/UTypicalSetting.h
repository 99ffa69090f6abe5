// The setting that benchmarks read when they want a typical request.
#pragma once

#include "driver/CDriverConnection.h"
#include "link/ECommand.h"
#include "link/OBJECT_KEY.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

/// Reads of the typical setting over one connection to a port's socket.
struct STypicalReads
{
    explicit STypicalReads(const std::string& socketPath)
        : connection(CDriverConnection::Open(socketPath))
    {
        FillTypicalSettingKeys(keys);
    }
    /// Whether the connection was made; the benchmark is skipped, saying so, when not.
    bool Connected(benchmark::State& state) const
    {
        if (!connection)
            state.SkipWithError("cannot connect");
        return connection != nullptr;
    }
    /// One read; whether the driver answered it.
    bool Read() { return connection->Request(kCmdGet, keys, value) == kNoErr; }

    std::unique_ptr<CDriverConnection> connection;
    OBJECT_KEY keys[kKeySlots];
    std::vector<std::uint8_t> value = std::vector<std::uint8_t>(2);
};
