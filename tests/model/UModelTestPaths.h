// Test helper: key paths written as the recording driver writes them.
#pragma once

#include "link/CDataKey.h"

#include <cstdint>
#include <string>

/// Makes keys from path texts "param.selector/param.selector@mode", the form
/// CRecordingDriver::PathText gives, so that a test names a path the way it reads it back.
class UModelTestPaths
{
public:
    static CDataKey Key(const std::string& text)
    {
        CDataKey key;
        std::size_t start = 0;
        while (start < text.size())
        {
            std::size_t end = text.find('/', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string segment = text.substr(start, end - start);
            const std::size_t dot = segment.find('.');
            const std::size_t at = segment.find('@');
            const auto parameter = static_cast<std::uint16_t>(std::stoul(segment.substr(0, dot)));
            const auto selector =
                static_cast<std::uint32_t>(std::stoul(segment.substr(dot + 1, at - dot - 1)));
            const auto mode =
                at == std::string::npos
                    ? kAddrByIndex
                    : static_cast<EAddressingMode>(std::stoul(segment.substr(at + 1)));
            key.AddKey(parameter, selector, mode);
            start = end + 1;
        }
        return key;
    }
};
