// Per-test port directory and singleton disposal.
#include "tests/support/StDriverTestEnvironment.h"

#include "link/CDriverInterface.h"
#include "link/CObjectFactory.h"
#include "values/CBehaviour.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
constexpr const char* kPortDirVariable = "MESSAGE_PORT_DIR";
}

StDriverTestEnvironment::StDriverTestEnvironment()
{
    if (const char* previous = std::getenv(kPortDirVariable))
        mPreviousPortDirectory = previous;
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "penvia-ports-XXXXXX");
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr) // made with mode 0700, as a port directory must be
        mPortDirectory = buffer.data();
    ::setenv(kPortDirVariable, mPortDirectory.c_str(), 1);
    DisposeSingletons();
}

StDriverTestEnvironment::~StDriverTestEnvironment()
{
    DisposeSingletons();
    if (mPreviousPortDirectory)
        ::setenv(kPortDirVariable, mPreviousPortDirectory->c_str(), 1);
    else
        ::unsetenv(kPortDirVariable);
    if (!mPortDirectory.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(mPortDirectory, error);
    }
}

void StDriverTestEnvironment::DisposeSingletons()
{
    CDriverInterface::DisposeInstance();
    CObjectFactory::DisposeInstance();
    for (const EBehaviourType type : {kBehaviourLive, kBehaviourApply, kBehaviourNoDriver})
        CBehaviour::DisposeInstance(type);
}
