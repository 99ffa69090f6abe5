// One segment of a driver key path, and the operations on arrays of segments.
#pragma once

#include "link/ResultCodes.h"

#include <cstdint>

/// How the selector of a key segment is read.
enum EAddressingMode : std::uint32_t
{
    kAddrByIndex = 0, ///< zero-based index, or unused (0)
    kAddrByKind = 1,  ///< a position or kind code
    kAddrByID = 4,  ///< an identifier the driver assigned; followed by the same parameter by index
    kAddrMode5 = 5, ///< the special segments of control areas and mapping items
};

/// The driver's parameter numbers; opaque to the link.
using EParameterIdentifier = std::uint16_t;

constexpr std::uint16_t kMaxKeySegments = 9;   ///< used segments a path may hold
constexpr std::uint16_t kKeySlots = 10;        ///< slots of a path; the last is always empty
constexpr std::uint16_t kMaxParameterId = 286; ///< the highest parameter the driver knows

/// One key segment: 12 bytes, laid out in memory exactly as on the wire.
struct OBJECT_KEY
{
    std::uint32_t mode = 0;      ///< EAddressingMode
    std::uint16_t parameter = 0; ///< 0 marks an empty segment that ends the path
    std::uint16_t padding = 0;   ///< always zero
    std::uint32_t selector = 0;  ///< index, identifier or kind; 0 where none is needed

    bool IsEmpty() const { return parameter == 0; }
    friend bool operator==(const OBJECT_KEY&, const OBJECT_KEY&) = default;
};
static_assert(sizeof(OBJECT_KEY) == 12, "a key segment is 12 bytes on the wire");

/// Zeroes count segments.
void ResetObjectKey(OBJECT_KEY* keys, std::uint16_t count);

/// Copies segments up to and including the first empty one, at most 10; nothing if a pointer
/// is missing.
void CopyObjectKey(OBJECT_KEY* to, const OBJECT_KEY* from);

/// kErrMissingPointer for a missing pointer, kErrMalformed if the first 10 slots hold more than 9
/// used segments before the first empty one or a used parameter exceeds 284, 0 otherwise.
OSErr16 IsObjectKeyValid(const OBJECT_KEY* keys);

/// The number of used segments before the first empty one, looking at no more than limit slots.
std::uint16_t CountObjectKeys(const OBJECT_KEY* keys, std::uint16_t limit = kKeySlots);
