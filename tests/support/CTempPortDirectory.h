// Test helper: a private port directory for the test's life.
#pragma once

#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"

#include <string>

/// A fresh temporary directory that MESSAGE_PORT_DIR points at while the object lives.
class CTempPortDirectory
{
public:
    const std::string& Path() const { return mFolder.Path(); }

private:
    CTempFolder mFolder;
    StEnvironmentVariable mVariable{"MESSAGE_PORT_DIR", mFolder.Path()};
};
