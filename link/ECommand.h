// The request kinds a transit record carries.
#pragma once

#include <cstdint>

/// A driver request kind, 32 bits on the wire. Values 0 to 7 are valid; the pane sends
/// get, set, create, delete and get-default.
enum ECommand : std::uint32_t
{
    kCmdNone = 0,
    kCmdGet = 1,
    kCmdSet = 2,
    kCmdCreate = 3,
    kCmdDelete = 4,
    kCmdReserved5 = 5,
    kCmdGetDefault = 6,
    kCmdReserved7 = 7,
};

constexpr std::uint32_t kMaxCommand = 7;
