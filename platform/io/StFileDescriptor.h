// An owned file descriptor, and reading and writing that survive interrupted and short calls.
#pragma once

#include <cerrno>
#include <cstddef>
#include <sys/types.h>

/// Owns one file descriptor and closes it when it goes; movable, never copied. Closing is
/// done once, never retried after EINTR (on Linux the descriptor is gone either way).
class StFileDescriptor
{
public:
    StFileDescriptor() = default;
    explicit StFileDescriptor(int fd) : mFd(fd) {}
    StFileDescriptor(StFileDescriptor&& other) noexcept : mFd(other.Release()) {}
    StFileDescriptor& operator=(StFileDescriptor&& other) noexcept;
    StFileDescriptor(const StFileDescriptor&) = delete;
    StFileDescriptor& operator=(const StFileDescriptor&) = delete;
    ~StFileDescriptor() { Reset(); }

    int Get() const { return mFd; }
    bool IsOpen() const { return mFd >= 0; }
    explicit operator bool() const { return IsOpen(); }

    /// Gives the descriptor up without closing it.
    int Release();
    /// Closes the held descriptor (if any) and holds fd instead.
    void Reset(int fd = -1);
    /// Closes the held descriptor now; 0, or -1 with errno set when close reported an error
    /// (for a written file, the last chance to hear of a failed write-back).
    int Close();

private:
    int mFd = -1;
};

/// Reads until count bytes are in or the file ends, retrying after EINTR. The number of bytes
/// read (less than count only at the end of the file), or -1 with errno set.
ssize_t ReadFully(int fd, void* bytes, std::size_t count);

/// Writes all count bytes, retrying after EINTR and short writes. 0, or -1 with errno set.
int WriteFully(int fd, const void* bytes, std::size_t count);

/// Calls call until it does not fail with EINTR, for the calls that ReadFully and WriteFully do
/// not cover (connect, send, receive and wait); returns its last result.
template <typename TCall> auto RetryInterrupted(TCall call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}
