// The driver's virtual devices written as recordings instead of made.
#include "driver/devices/CVirtualRecorder.h"

#include "driver/devices/CEvemuRecording.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
constexpr const char* kFileNames[kVirtualDeviceCount] = {"pen.evemu", "mouse.evemu",
                                                         "keyboard.evemu"};
} // namespace

std::string CVirtualRecorder::PathOf(const std::string& directory, EVirtualDevice device)
{
    // For example, folder "out" and kMouse give "out/mouse.evemu".
    return directory + "/" + kFileNames[static_cast<int>(device)];
}

bool CVirtualRecorder::Open(const SInputDevice (&devices)[kVirtualDeviceCount],
                            std::string& error)
{
    // An existing folder is reused because EEXIST is not treated as an error.
    if (::mkdir(mDirectory.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = "cannot make the folder " + mDirectory + ": " + std::strerror(errno);
        return false;
    }
    for (int i = 0; i < kVirtualDeviceCount; ++i)
    {
        const std::string path = PathOf(mDirectory, static_cast<EVirtualDevice>(i));
        // O_TRUNC starts each recording anew on every Open; O_NOFOLLOW makes the open fail when
        // the path is a symbolic link.
        StFileDescriptor file(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!file)
        {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        const std::string description = CEvemuRecording::Describe(devices[i]);
        // Nonzero means the write failed, and errno then holds the reason.
        if (WriteFully(file.Get(), description.data(), description.size()) != 0)
        {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        // The file is kept only once its description header is fully written, so events always
        // follow a description.
        mFiles[i] = std::move(file);
    }
    return true;
}

void CVirtualRecorder::Emit(EVirtualDevice device, const SInputEvent& event)
{
    // The first event sent to any device sets one origin shared by all three recordings.
    if (!mStarted)
    {
        mStarted = true;
        mFirstMicros = event.micros;
    }
    SInputEvent timed = event;
    // Times count from that origin: a first event at 5000000 and a later one at 5250000 are
    // written as 0 and 250000. An earlier time becomes 0 instead of wrapping around.
    timed.micros = event.micros >= mFirstMicros ? event.micros - mFirstMicros : 0;
    // Event lines collect in memory until Flush writes them.
    CEvemuRecording::AppendEvent(mPending[static_cast<int>(device)], timed);
}

void CVirtualRecorder::Flush()
{
    for (int i = 0; i < kVirtualDeviceCount; ++i)
    {
        // A device without an open file keeps its pending lines.
        if (mPending[i].empty() || !mFiles[i])
            continue;
        // A full disk loses these lines, not the driver.
        (void)WriteFully(mFiles[i].Get(), mPending[i].data(), mPending[i].size());
        // The lines are dropped even when the write failed.
        mPending[i].clear();
    }
}
