// The real driver process for a benchmark program.
#pragma once

#include "tests/support/CDriverProcess.h"
#include "tests/support/StDriverTestEnvironment.h"

#include <cstdio>
#include <cstdlib>

/// Runs tabletdriverd on a private port directory, with fresh singletons, for the object's
/// life. A driver that does not start ends the program with what it said.
class CBenchDriver
{
public:
    explicit CBenchDriver(const char* program)
        : mDriver(TABLETDRIVERD_PATH, mEnvironment.PortDirectory())
    {
        if (!mDriver.IsServing())
        {
            std::fprintf(stderr, "%s: tabletdriverd did not start: %s\n", program,
                         mDriver.StartLog().c_str());
            std::exit(1);
        }
    }

private:
    StDriverTestEnvironment mEnvironment;
    CDriverProcess mDriver;
};
