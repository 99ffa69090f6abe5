// An owned file descriptor, and reading and writing that survive interrupted and short calls.
#include "platform/io/StFileDescriptor.h"

#include <cerrno>
#include <unistd.h>

StFileDescriptor& StFileDescriptor::operator=(StFileDescriptor&& other) noexcept
{
    // The held descriptor is closed and the other's taken over; other is left holding -1.
    if (this != &other)
        Reset(other.Release());
    return *this;
}

int StFileDescriptor::Release()
{
    int fd = mFd;
    mFd = -1;
    return fd;
}

void StFileDescriptor::Reset(int fd)
{
    // Holding the same number again does not close it, so Reset(Get()) keeps the descriptor open.
    if (mFd >= 0 && mFd != fd)
        ::close(mFd);
    mFd = fd;
}

int StFileDescriptor::Close()
{
    if (mFd < 0)
        return 0;
    // The object is empty afterwards whatever close returns, and EINTR is reported as success.
    int result = ::close(Release());
    return result == 0 || errno == EINTR ? 0 : -1;
}

ssize_t ReadFully(int fd, void* bytes, std::size_t count)
{
    auto* at = static_cast<unsigned char*>(bytes);
    std::size_t total = 0;
    while (total < count)
    {
        ssize_t got = ::read(fd, at + total, count - total);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // A read of 0 is end of file: the count so far is returned, short of count.
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(total);
}

int WriteFully(int fd, const void* bytes, std::size_t count)
{
    const auto* at = static_cast<const unsigned char*>(bytes);
    // A count of 0 returns 0 without calling write.
    while (count > 0)
    {
        ssize_t put = ::write(fd, at, count);
        if (put < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (put == 0)
        {
            errno = ENOSPC; // nothing taken and no reason given: it would never end otherwise
            return -1;
        }
        // A short write advances past the bytes taken and writes the rest.
        at += put;
        count -= static_cast<std::size_t>(put);
    }
    return 0;
}
