// Result codes shared by the whole core: 16-bit, 0 for success.
#pragma once

#include <cstdint>

/// A 16-bit result code as every operation of the core returns it.
using OSErr16 = std::uint16_t;

enum : OSErr16
{
    kNoErr = 0,
    kErrKeyPathFull = 256,        ///< a key path has no free segment (raised, never returned)
    kErrNoMemory = 257,           ///< an object or buffer could not be made
    kErrMissingComponent = 258,   ///< a derived item lacks one of its components
    kErrMissingPointer = 259,     ///< a required pointer or buffer is missing
    kErrDoesNotFit = 261,         ///< a value does not fit the buffer
    kErrNotFound = 512,           ///< no such string, grouping, default or record
    kErrMalformed = 513,          ///< a malformed key, packet or string
    kErrCheckFailed = 519,        ///< a check-only event found a typed number bad
    kErrNoDriverPort = 1032,      ///< neither driver port name could be opened
    kErrBadRequest = 1536,        ///< an item, event kind or position the receiver does not serve
    kErrNoTarget = 1537,          ///< no view to pass the event to
    kErrNotSupported = 1539,      ///< an operation the object does not offer
    kErrNoSuchObject = 1542,      ///< a view, child, grouping or subordinate that is not there
    kErrHandled = 1548,           ///< the addressed view took the event; stops the passing
    kErrNoDriverInterface = 4096, ///< no driver interface could be had
    kErrNoTablet = 4097,          ///< driver present but no compatible tablet
    kErrUseFirstTablet = 4109,    ///< go on with the first tablet
    kErrVersionMismatch = 4110,   ///< the driver's or the pane's version is out of range
    kErrGeneric = 65535,          ///< no reply, time-out, missing port or bundle, nesting limit
};
