// Test helper: tabletctl's answer as a line, for tests that compare what it prints.
#pragma once

#include "tests/support/CTabletDriverProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// tabletctl's output for args against the driver of a port directory, without the line ends;
/// a failure to run is a test failure.
inline std::string TabletctlOutput(const std::string& portDirectory, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--port-dir", portDirectory});
    std::string out;
    EXPECT_EQ(RunTabletctl(args, out), 0) << out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}
