// Operations on arrays of key segments.
#include "link/OBJECT_KEY.h"

#include <algorithm>

void ResetObjectKey(OBJECT_KEY* keys, std::uint16_t count)
{
    if (keys != nullptr)
        std::fill(keys, keys + count, OBJECT_KEY{});
}

void CopyObjectKey(OBJECT_KEY* to, const OBJECT_KEY* from)
{
    if (to == nullptr || from == nullptr)
        return;
    // The empty segment is copied too, then the loop stops; a source with no empty segment in its
    // first 10 slots has all 10 copied.
    for (std::uint16_t i = 0; i < kKeySlots; ++i)
    {
        to[i] = from[i];
        if (from[i].IsEmpty())
            break;
    }
}

std::uint16_t CountObjectKeys(const OBJECT_KEY* keys, std::uint16_t limit)
{
    std::uint16_t used = 0;
    // keys is read without a null check, and never past limit slots.
    while (used < limit && !keys[used].IsEmpty())
        ++used;
    return used;
}

OSErr16 IsObjectKeyValid(const OBJECT_KEY* keys)
{
    if (keys == nullptr)
        return kErrMissingPointer;
    // Counting stops at 10 slots, so 10 used slots with no empty one count as 10 and fail the
    // check against 9.
    const std::uint16_t used = CountObjectKeys(keys);
    if (used > kMaxKeySegments)
        return kErrMalformed;
    for (std::uint16_t i = 0; i < used; ++i)
        if (keys[i].parameter > kMaxParameterId)
            return kErrMalformed;
    return kNoErr;
}
