// The pane's real link for the benchmarks of the view tree over tabletdriverd: it can record
// the requests a pass sends, so that the very same requests can be timed sent bare.
#pragma once

#include "link/CDriverInterface.h"
#include "link/CMacOSXDriverInterface.h"
#include "link/CObjectFactory.h"
#include "views/CEventTranslator.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/// The real link, which can record the requests sent through it.
class CRecordingLink : public CMacOSXDriverInterface
{
public:
    struct SRequest
    {
        ECommand command;
        OBJECT_KEY keys[kKeySlots];
        std::uint32_t size;
    };

    OSErr16 SendToDriver(ECommand command, const OBJECT_KEY* keys, std::uint32_t size,
                         void* data) override
    {
        if (mRecording)
        {
            SRequest& request = mRequests.emplace_back(SRequest{command, {}, size});
            std::copy(keys, keys + kKeySlots, request.keys);
        }
        return CMacOSXDriverInterface::SendToDriver(command, keys, size, data);
    }

    /// Installs an object factory that makes this link and a translator dropping every update
    /// (a window layer with no controls).
    static void Install();
    /// Disposes of what Install's factory made, and the factory.
    static void Dispose()
    {
        CEventTranslator::DisposeInstance();
        CDriverInterface::DisposeInstance();
        CObjectFactory::DisposeInstance();
    }
    /// The requests pass sends through the installed link.
    static std::vector<SRequest> Record(const std::function<void()>& pass)
    {
        auto* link = static_cast<CRecordingLink*>(CDriverInterface::Instance());
        link->mRequests.clear();
        link->mRecording = true;
        pass();
        link->mRecording = false;
        return std::move(link->mRequests);
    }
    /// The baseline: requests sent bare through the installed link, once per iteration.
    static void SendBare(benchmark::State& state, const std::vector<SRequest>& requests)
    {
        CDriverInterface* link = CDriverInterface::Instance();
        std::uint32_t largest = 0;
        for (const SRequest& request : requests)
            largest = std::max(largest, request.size);
        std::vector<std::uint8_t> value(largest);
        for (auto _ : state)
            for (const SRequest& request : requests)
                if (link->SendToDriver(request.command, request.keys, request.size,
                                       value.data()) != kNoErr)
                {
                    state.SkipWithError("request failed");
                    return;
                }
    }

private:
    bool mRecording = false;
    std::vector<SRequest> mRequests;
};

namespace recording_link_detail
{
/// Takes updates and drops them, as a window layer with no controls would.
class CNullTranslator : public CEventTranslator
{
public:
    OSErr16 EventBackToFramework(EViewID, EUpdateEvent) override { return kNoErr; }
};

class CFactory : public CObjectFactory
{
public:
    CDriverInterface* CreateDriverInterface() override { return new CRecordingLink; }
    CEventTranslator* CreateEventTranslator() override { return new CNullTranslator; }
    CStringManager* CreateStringManager() override { return nullptr; }
};
} // namespace recording_link_detail

inline void CRecordingLink::Install()
{
    CObjectFactory::InstallInstance(std::make_unique<recording_link_detail::CFactory>());
}
