// Test helper: a temporary folder that goes away with its contents.
#pragma once

#include <string>

/// A fresh temporary folder, removed with its contents at the end.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    const std::string& Path() const { return mPath; }
    std::string File(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};
