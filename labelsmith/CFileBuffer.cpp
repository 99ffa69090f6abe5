// The byte buffer that Labelsmith reuses for every file it reads.
#include "labelsmith/CFileBuffer.h"

#include <cstdlib>

CFileBuffer::~CFileBuffer()
{
    std::free(mpBytes);
}

bool CFileBuffer::Allocate(std::size_t capacity)
{
    // Old contents are dropped, not kept. Capacity is zeroed before the malloc, so a failure
    // leaves capacity 0 with a null pointer.
    std::free(mpBytes);
    mCapacity = 0;
    mpBytes = static_cast<unsigned char*>(std::malloc(capacity));
    if (mpBytes == nullptr)
        return false;
    mCapacity = capacity;
    return true;
}

bool CFileBuffer::Reserve(std::size_t capacity)
{
    if (capacity <= mCapacity)
        return true;
    // On failure realloc leaves the old block in place, so the buffer stays exactly as it was.
    void* grown = std::realloc(mpBytes, capacity);
    if (grown == nullptr)
        return false;
    mpBytes = static_cast<unsigned char*>(grown);
    mCapacity = capacity;
    return true;
}
