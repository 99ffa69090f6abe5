// The pane's abstract link to the driver process.
#pragma once

#include "link/ECommand.h"
#include "link/FileVersion.h"
#include "link/OBJECT_KEY.h"

#include <cstdint>

/// Everything above the link reaches the driver through this process-wide object, made by the
/// object factory on first use.
class CDriverInterface
{
public:
    virtual ~CDriverInterface();

    virtual OSErr16 SendToDriver(ECommand command, const OBJECT_KEY* keys, std::uint32_t size,
                                 void* data) = 0;
    virtual OSErr16 GetControlPanelVersion(FileVersion& version) = 0;
    virtual OSErr16 Init() = 0;
    /// The driver process that answers over the link now: its process id, or 0 when no
    /// connection is open (the driver went away, or a request failed) or the link cannot tell.
    /// Another number than before means another driver answers: one that was started again.
    virtual std::int64_t DriverProcess() const { return 0; }

    /// The instance, made through the factory and initialised on first use. A failed attempt
    /// keeps nothing, so the next call tries again from the start. None if it cannot be had.
    static CDriverInterface* Instance();
    /// The instance if one is made; never makes one.
    static CDriverInterface* ExistingInstance() { return sInstance; }
    /// Destroys the instance, if any.
    static void DisposeInstance();

private:
    static CDriverInterface* sInstance;
};
