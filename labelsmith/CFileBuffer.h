// The byte buffer that Labelsmith reuses for every file it reads.
#pragma once

#include <cstddef>

/// A byte buffer allocated once for the run and reused for each file; it grows only for a
/// file larger than it, and keeps that size for the files after.
class CFileBuffer
{
public:
    CFileBuffer() = default;
    CFileBuffer(const CFileBuffer&) = delete;
    CFileBuffer& operator=(const CFileBuffer&) = delete;
    ~CFileBuffer();

    /// Allocates capacity bytes; false when the memory cannot be had.
    bool Allocate(std::size_t capacity);
    /// Grows the buffer to at least capacity bytes, keeping its contents; false when the
    /// memory cannot be had (the buffer is then unchanged).
    bool Reserve(std::size_t capacity);

    unsigned char* Data() { return mpBytes; }
    std::size_t Capacity() const { return mCapacity; }

private:
    unsigned char* mpBytes = nullptr;
    std::size_t mCapacity = 0;
};
