// Result codes shared by the whole core: 16-bit, 0 for success.
#pragma once

#include <cstdint>

/// A 16-bit result code as every operation of the core returns it.
using OSErr16 = std::uint16_t;

constexpr OSErr16 kNoErr = 0;
constexpr OSErr16 kErrKeyPathFull =
    256;                              ///< a key path has no free segment (raised, never returned)
constexpr OSErr16 kErrNoMemory = 257; ///< an object or buffer could not be made
constexpr OSErr16 kErrMissingComponent = 258; ///< a derived item lacks one of its components
constexpr OSErr16 kErrMissingPointer = 259;   ///< a required pointer or buffer is missing
constexpr OSErr16 kErrDoesNotFit = 261;       ///< a value does not fit the buffer
constexpr OSErr16 kErrNotFound = 512;         ///< no such string, grouping, default or record
constexpr OSErr16 kErrMalformed = 513;        ///< a malformed key, packet or string
constexpr OSErr16 kErrCheckFailed = 519;      ///< a check-only event found a typed number bad
constexpr OSErr16 kErrNoDriverPort = 1032;    ///< neither driver port name could be opened
constexpr OSErr16 kErrNotSaved =
    1040; ///< the driver could not write its preferences (the reply's detail word: the errno)
constexpr OSErr16 kErrBadRequest =
    1536; ///< an item, event kind or position the receiver does not serve
constexpr OSErr16 kErrNoTarget = 1537;     ///< no view to pass the event to
constexpr OSErr16 kErrNotSupported = 1539; ///< an operation the object does not offer
constexpr OSErr16 kErrBusy =
    1540; ///< another client's changes are under way as one (an import): reads only until then
constexpr OSErr16 kErrNoSuchObject =
    1542;                             ///< a view, child, grouping or subordinate that is not there
constexpr OSErr16 kErrHandled = 1548; ///< the addressed view took the event; stops the passing
constexpr OSErr16 kErrNoDriverInterface = 4096; ///< no driver interface could be had
constexpr OSErr16 kErrNoTablet = 4097;          ///< driver present but no compatible tablet
constexpr OSErr16 kErrUseFirstTablet = 4109;    ///< go on with the first tablet
constexpr OSErr16 kErrVersionMismatch =
    4110; ///< the driver's or the pane's version is out of range
constexpr OSErr16 kErrGeneric =
    65535; ///< no reply, time-out, missing port or bundle, nesting limit

/// Whether the result of a driver request says that no driver answered it: no link could be
/// had, no port opened, or no reply came.
constexpr bool NoDriverAnswered(OSErr16 result)
{
    return result == kErrNoDriverInterface || result == kErrNoDriverPort || result == kErrGeneric;
}
