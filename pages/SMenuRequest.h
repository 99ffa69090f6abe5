// The request record a function menu's control passes with its events.
#pragma once

#include <cstdint>

/// A word (a code or an index), a request kind and a pointer, as a menu control sends them.
struct SMenuRequest
{
    std::uint32_t word = 0;
    std::uint32_t kind = 0;
    void* pointer = nullptr;
};

/// The kinds of a menu request.
enum : std::uint32_t
{
    kMenuRequestCode = 1,      ///< the function code, through the pointer
    kMenuRequestSeparator = 2, ///< whether the entry of the word's code is a separator
    kMenuRequestTitle = 101,   ///< the title of the word's code, into the pointer's text buffer
};
