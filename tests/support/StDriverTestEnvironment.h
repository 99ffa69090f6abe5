// A scope guard that gives a test its own port directory and fresh singletons.
#pragma once

#include "tests/support/CPortServerThread.h"

#include <string>

/// For the guard's life, $MESSAGE_PORT_DIR names a fresh private temporary directory, and the
/// process-wide objects of the core (object factory, driver interface, behaviours, translator,
/// string manager) are disposed on entry and on exit, so that no test inherits another's state.
/// On exit the directory is removed and the variable restored.
class StDriverTestEnvironment
{
public:
    StDriverTestEnvironment() { DisposeSingletons(); }
    ~StDriverTestEnvironment() { DisposeSingletons(); }
    StDriverTestEnvironment(const StDriverTestEnvironment&) = delete;
    StDriverTestEnvironment& operator=(const StDriverTestEnvironment&) = delete;

    /// The port directory.
    const std::string& PortDirectory() const { return mPorts.Path(); }

    /// Disposes the core's singletons, as happens on entry and exit.
    static void DisposeSingletons();

private:
    CTempPortDirectory mPorts;
};
