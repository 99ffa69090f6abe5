// Test helper: an environment variable set for a scope.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

/// Sets an environment variable for the guard's life (or removes it, for no value) and puts
/// back what was there before.
class StEnvironmentVariable
{
public:
    StEnvironmentVariable(std::string name, const std::optional<std::string>& value)
        : mName(std::move(name))
    {
        if (const char* previous = std::getenv(mName.c_str()))
            mPrevious = previous;
        Set(value);
    }
    ~StEnvironmentVariable() { Set(mPrevious); }
    StEnvironmentVariable(const StEnvironmentVariable&) = delete;
    StEnvironmentVariable& operator=(const StEnvironmentVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv(mName.c_str(), value->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }

    std::string mName;
    std::optional<std::string> mPrevious;
};
