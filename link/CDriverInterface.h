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

    /// The instance, made through the factory and initialised on first use. A failed attempt
    /// keeps nothing, so the next call tries again from the start. None if it cannot be had.
    static CDriverInterface* Instance();
    /// Destroys the instance, if any.
    static void DisposeInstance();

private:
    static CDriverInterface* sInstance;
};
