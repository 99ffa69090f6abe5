// The owned file descriptor and the full read and write helpers.
#include "platform/io/StFileDescriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace
{
// Asks the kernel for the descriptor flags, which fails with -1 on a number that is not open, so
// the tests can see whether a close happened without reading from or writing to the descriptor.
bool IsOpenDescriptor(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

struct SPipe
{
    StFileDescriptor read;
    StFileDescriptor write;
    // pipe() puts the read end in ends[0] and the write end in ends[1], and each end is handed to
    // its own owner so the tests can move, release or close the two ends separately.
    SPipe()
    {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        read.Reset(ends[0]);
        write.Reset(ends[1]);
    }
};
} // namespace

TEST(FileDescriptor, ClosesOnceWhateverWayItGoes)
{
    SPipe pipe;
    int readEnd = pipe.read.Get();
    int writeEnd = pipe.write.Get();

    // Moving out empties the source owner, but the descriptor itself stays open under its new
    // owner, as the next two checks show.
    StFileDescriptor moved(std::move(pipe.read));
    EXPECT_FALSE(pipe.read.IsOpen());
    EXPECT_TRUE(IsOpenDescriptor(readEnd));

    // Release gives the number back without closing it, so from here on nothing owns the write end
    // until it is wrapped again.
    int released = pipe.write.Release();
    EXPECT_EQ(released, writeEnd);
    EXPECT_TRUE(IsOpenDescriptor(writeEnd));

    moved = StFileDescriptor(released); // the read end is closed by the assignment
    EXPECT_FALSE(IsOpenDescriptor(readEnd));
    EXPECT_EQ(moved.Close(), 0);
    EXPECT_FALSE(IsOpenDescriptor(writeEnd));
    EXPECT_EQ(moved.Close(), 0); // a second close touches nothing
}

TEST(FileDescriptor, ReadsAndWritesPastShortCallsAndStopsAtTheEnd)
{
    SPipe pipe;
    std::string sent(100000, 'x'); // larger than a pipe holds: the writer goes in pieces
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>('a' + i % 26);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child drops its copy of the read end. The parent drops its write end after the fork,
        // so once the child exits no writer is left and the read side reaches end of file.
        pipe.read.Reset();
        _exit(WriteFully(pipe.write.Get(), sent.data(), sent.size()) == 0 ? 0 : 1);
    }
    pipe.write.Reset();
    // The buffer asks for 10 bytes more than are sent, so ReadFully must stop at end of file and
    // return the 100000 bytes it got rather than wait for the rest.
    std::string got(sent.size() + 10, '\0');
    ssize_t count = ReadFully(pipe.read.Get(), got.data(), got.size());
    ASSERT_EQ(count, static_cast<ssize_t>(sent.size()));
    got.resize(static_cast<std::size_t>(count));
    EXPECT_EQ(got, sent);
    // An invalid descriptor makes both helpers return -1 instead of looping.
    EXPECT_EQ(ReadFully(-1, got.data(), 1), -1);
    EXPECT_EQ(WriteFully(-1, got.data(), 1), -1);
}
