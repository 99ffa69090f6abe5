// Recordings of event devices in the evemu text format: reading them, and writing their lines.
#include "driver/devices/CEvemuRecording.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <evemu.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker is present under GCC's address sanitizer macro, or under clang's address or
// leak sanitizer features.
#define PENVIA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define PENVIA_LEAK_CHECKED 1
#endif
#endif
#ifdef PENVIA_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
/// libevemu loses its line buffer when it refuses a line: a small leak of the library's own,
/// once a refused recording, that the leak checker of sanitized builds is told to ignore while
/// libevemu reads (and only then).
class StLibevemuReading
{
public:
#ifdef PENVIA_LEAK_CHECKED
    // While disabled, allocations made by this thread are not reported as leaks; the destructor
    // turns checking back on on every return path.
    StLibevemuReading()
    {
        __lsan_disable();
    }
    ~StLibevemuReading()
    {
        __lsan_enable();
    }
#else
    StLibevemuReading() = default;
#endif
    StLibevemuReading(const StLibevemuReading&) = delete;
    StLibevemuReading& operator=(const StLibevemuReading&) = delete;
};

// The caller treats a result of zero or less as a refused description.
int ReadDescription(evemu_device* device, std::FILE* file)
{
    [[maybe_unused]] StLibevemuReading reading;
    return evemu_read(device, file);
}

// The caller treats a positive result as one event, zero as the end of the file and a negative one
// as a line libevemu refused.
int ReadEvent(std::FILE* file, input_event& event)
{
    [[maybe_unused]] StLibevemuReading reading;
    return evemu_read_event(file, &event);
}

// fclose closes the underlying descriptor as well, so once fdopen succeeds nothing else may close
// it.
struct SFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, SFileCloser>;

struct SEvemuDeleter
{
    void operator()(evemu_device* device) const { evemu_delete(device); }
};

/// The event types whose codes SInputDevice keeps, with the number of their codes.
struct SKeptType
{
    unsigned type;
    unsigned count;
};
// CopyDevice and Describe both walk this table, so every type outside it keeps only its type bit;
// count bounds the codes that are checked.
constexpr SKeptType kKeptTypes[] = {
    {EV_KEY, KEY_CNT},
    {EV_REL, REL_CNT},
    {EV_ABS, ABS_CNT},
    {EV_MSC, MSC_CNT},
};

/// The axes a recorded tablet cannot be used without when it has them: each needs a range.
struct SRangedAxis
{
    unsigned code;
    const char* name;
};
// ReadRecording checks these only on devices that have them; a recording without ABS_PRESSURE
// still passes.
constexpr SRangedAxis kRangedAxes[] = {
    {ABS_X, "ABS_X"},
    {ABS_Y, "ABS_Y"},
    {ABS_PRESSURE, "ABS_PRESSURE"},
};

constexpr std::uint64_t kMicrosPerSecond = 1000000;
/// Bytes of a bit mask on one P: or B: line.
constexpr unsigned kBytesPerLine = 8;

std::string NotRecording(const std::string& where)
{
    return where + ": not an event device recording (libevemu cannot read its description)";
}

/// The number of the line that holds the byte before position: the line libevemu read last.
long LineBefore(std::FILE* file, long position)
{
    if (position <= 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return 1;
    long line = 1;
    for (long at = 0; at < position - 1; ++at)
    {
        const int c = std::fgetc(file);
        if (c == EOF)
            break;
        if (c == '\n')
            ++line;
    }
    return line;
}

void CopyDevice(const evemu_device* source, const std::string& where, SInputDevice& device)
{
    // Starts from an empty device so that nothing the caller passed in survives.
    device = SInputDevice{};
    device.node = where;
    device.name = evemu_get_name(source) ? evemu_get_name(source) : "";
    device.bus = static_cast<std::uint16_t>(evemu_get_id_bustype(source));
    device.vendor = static_cast<std::uint16_t>(evemu_get_id_vendor(source));
    device.product = static_cast<std::uint16_t>(evemu_get_id_product(source));
    device.version = static_cast<std::uint16_t>(evemu_get_id_version(source));
    for (unsigned property = 0; property < INPUT_PROP_CNT; ++property)
        device.properties[property] = evemu_has_prop(source, static_cast<int>(property)) != 0;
    for (unsigned type = 0; type < EV_CNT; ++type)
        device.types[type] = evemu_has_bit(source, static_cast<int>(type)) != 0;
    for (const SKeptType& kept : kKeptTypes)
    {
        for (unsigned code = 0; code < kept.count; ++code)
        {
            if (!evemu_has_event(source, static_cast<int>(kept.type), static_cast<int>(code)))
                continue;
            if (kept.type != EV_ABS)
            {
                device.Enable(kept.type, code);
                continue;
            }
            const int c = static_cast<int>(code);
            device.EnableAxis(
                code, SAxisRange{evemu_get_abs_minimum(source, c), evemu_get_abs_maximum(source, c),
                                 evemu_get_abs_fuzz(source, c), evemu_get_abs_flat(source, c),
                                 evemu_get_abs_resolution(source, c)});
        }
    }
}

/// Reads the description and the events from file; where names the recording.
bool ReadRecording(std::FILE* file, const std::string& where, SInputDevice& device,
                   std::vector<SInputEvent>& events, std::string& error)
{
    // An empty libevemu device for the description to fill; SEvemuDeleter frees it on every
    // return.
    const std::unique_ptr<evemu_device, SEvemuDeleter> source(evemu_new(nullptr));
    if (!source)
    {
        error = where + ": cannot read: out of memory";
        return false;
    }
    if (ReadDescription(source.get(), file) <= 0)
    {
        error = NotRecording(where);
        return false;
    }
    // The device is built in a local copy so that on failure the caller's device and events are
    // left as they were.
    SInputDevice read;
    CopyDevice(source.get(), where, read);
    // A device whose only event type is EV_SYN cannot produce any input.
    std::bitset<EV_CNT> others = read.types;
    others.reset(EV_SYN);
    if (others.none())
    {
        error = where + ": the device has no event types";
        return false;
    }
    for (const SRangedAxis& axis : kRangedAxes)
    {
        const SAxisRange& range = read.Axis(axis.code);
        // A range such as 0..0, or one whose minimum is above its maximum, is refused.
        if (read.HasAbsolute(axis.code) && range.minimum >= range.maximum)
        {
            error = where + ": axis " + axis.name + " has no range (minimum " +
                    std::to_string(range.minimum) + ", maximum " + std::to_string(range.maximum) +
                    ")";
            return false;
        }
    }

    std::vector<SInputEvent> played;
    std::uint64_t origin = 0, previous = 0;
    input_event event{};
    int result = 0;
    while ((result = ReadEvent(file, event)) > 0)
    {
        const long long seconds = event.input_event_sec;
        const long long micros = event.input_event_usec;
        // The overflow test holds seconds * 1000000 + micros within 64 bits: seconds may be at
        // most (max - micros) / 1000000.
        if (seconds < 0 || micros < 0 || micros >= static_cast<long long>(kMicrosPerSecond) ||
            static_cast<std::uint64_t>(seconds) >
                (std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(micros)) /
                    kMicrosPerSecond)
        {
            error = where + ": line " + std::to_string(LineBefore(file, std::ftell(file))) +
                    ": event time out of range";
            return false;
        }
        const std::uint64_t time = static_cast<std::uint64_t>(seconds) * kMicrosPerSecond +
                                   static_cast<std::uint64_t>(micros);
        // Times are counted from the first event. Stamps 10.5 s, 10.4 s and 10.6 s become 0, 0 and
        // 100000 µs, because the earlier stamp is raised to the one before it.
        if (played.empty())
            origin = time;
        // Times never go back: an event stamped earlier than the one before it is taken to
        // happen together with that one.
        previous = std::max(previous, time > origin ? time - origin : 0);
        played.push_back(SInputEvent{previous, event.type, event.code, event.value});
    }
    // A zero result is the normal end of the file; only a negative one stops at a bad line.
    if (result < 0)
    {
        error = where + ": line " + std::to_string(LineBefore(file, std::ftell(file))) +
                " is not an event line (" + std::to_string(played.size()) +
                " events read before it)";
        return false;
    }
    // Only now are the caller's outputs replaced.
    device = std::move(read);
    events = std::move(played);
    return true;
}

/// Appends the bit mask of codes below count, where has(code) holds, as lines of
/// kBytesPerLine bytes in hex that start with prefix: lowest codes first, bit 0 first.
template <typename FHas>
void AppendMask(std::string& out, const char* prefix, unsigned count, FHas has)
{
    // Each line holds 64 bits, with at least one line even for count 0; KEY_CNT (768) takes 12
    // lines, and INPUT_PROP_CNT takes one. byte holds " %02x" and its terminator.
    const unsigned lines = std::max(1u, (count + 8 * kBytesPerLine - 1) / (8 * kBytesPerLine));
    char byte[8];
    for (unsigned line = 0; line < lines; ++line)
    {
        out += prefix;
        for (unsigned index = 0; index < kBytesPerLine; ++index)
        {
            unsigned value = 0;
            for (unsigned bit = 0; bit < 8; ++bit)
            {
                // Byte number line * kBytesPerLine + index, times 8, plus bit gives the code.
                const unsigned code = (line * kBytesPerLine + index) * 8 + bit;
                if (code < count && has(code))
                    value |= 1u << bit;
            }
            std::snprintf(byte, sizeof byte, " %02x", value);
            out += byte;
        }
        out += '\n';
    }
}

/// The name as the N: line can hold it and the reader gives it back.
std::string WritableName(const std::string& name)
{
    // Newlines and NULs become spaces and leading white space is erased; if the name is all white
    // space, find_first_not_of gives npos, min clips it to the size, and the name empties.
    std::string written = name;
    std::replace(written.begin(), written.end(), '\n', ' ');
    std::replace(written.begin(), written.end(), '\0', ' ');
    written.erase(0, std::min(written.size(), written.find_first_not_of(" \t\v\f\r")));
    return written.empty() ? "unnamed device" : written;
}
} // namespace

bool CEvemuRecording::Read(const std::string& path, SInputDevice& device,
                           std::vector<SInputEvent>& events, std::string& error)
{
    // Not blocking, so that a pipe without a writer is refused rather than waited on.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
    {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // Until fdopen succeeds, the descriptor is closed by hand; after that, FilePtr closes it on
    // every return.
    const FilePtr file(fdopen(descriptor, "r"));
    if (!file)
    {
        error = path + ": cannot open: " + std::strerror(errno);
        close(descriptor);
        return false;
    }
    // fstat checks the file that was actually opened, not the path a second time.
    struct stat status = {};
    if (fstat(descriptor, &status) != 0)
    {
        error = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    // Pipes, devices and directories are refused, so st_size below is a file's true length.
    if (!S_ISREG(status.st_mode))
    {
        error = path + ": not a regular file";
        return false;
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxBytes)
    {
        error = path + ": larger than 64 MiB; not read";
        return false;
    }
    return ReadRecording(file.get(), path, device, events, error);
}

bool CEvemuRecording::ReadText(const std::string& text, const std::string& where,
                               SInputDevice& device, std::vector<SInputEvent>& events,
                               std::string& error)
{
    if (text.size() > kMaxBytes)
    {
        error = where + ": larger than 64 MiB; not read";
        return false;
    }
    // Empty text is answered as not being a recording before fmemopen is asked for a zero-length
    // stream.
    if (text.empty())
    {
        error = NotRecording(where);
        return false;
    }
    // Opened for reading only, so the buffer is never written.
    const FilePtr file(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
    if (!file)
    {
        error = where + ": cannot read: " + std::strerror(errno);
        return false;
    }
    return ReadRecording(file.get(), where, device, events, error);
}

// Lines starting with # are comments. After them come N: for the name, I: for the ids in hex, P:
// for the properties, B: 00 for the event types, one B: mask for each kept type the device has,
// and one A: line per axis: code, minimum, maximum, fuzz, flat, resolution.
std::string CEvemuRecording::Describe(const SInputDevice& device)
{
    const std::string name = WritableName(device.name);
    char line[128];
    std::string out = "# EVEMU 1.3\n# Input device name: " + name + "\n";
    std::snprintf(line, sizeof line,
                  "# Input device ID: bus 0x%04x vendor 0x%04x product 0x%04x version 0x%04x\n",
                  device.bus, device.vendor, device.product, device.version);
    out += line;
    out += "N: " + name + "\n";
    std::snprintf(line, sizeof line, "I: %04x %04x %04x %04x\n", device.bus, device.vendor,
                  device.product, device.version);
    out += line;
    AppendMask(out, "P:", INPUT_PROP_CNT, [&](unsigned code) { return device.HasProperty(code); });
    AppendMask(out, "B: 00", EV_CNT, [&](unsigned type) { return device.types.test(type); });
    for (const SKeptType& kept : kKeptTypes)
    {
        if (!device.types.test(kept.type))
            continue;
        // The type number in hex, such as "B: 03" for EV_ABS, starts every line of that type's
        // mask.
        std::snprintf(line, sizeof line, "B: %02x", kept.type);
        AppendMask(out, line, kept.count,
                   [&](unsigned code) { return device.Has(kept.type, code); });
    }
    // Only the axes the device has get an A: line, in code order.
    for (unsigned code = 0; code < ABS_CNT; ++code)
    {
        if (!device.Has(EV_ABS, code))
            continue;
        const SAxisRange& range = device.Axis(code);
        std::snprintf(line, sizeof line,
                      "A: %02x %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 "\n", code,
                      range.minimum, range.maximum, range.fuzz, range.flat, range.resolution);
        out += line;
    }
    return out;
}

void CEvemuRecording::AppendEvent(std::string& out, const SInputEvent& event)
{
    char line[96];
    // The microseconds are split into seconds and a six-digit fraction, so 3250007 is written as
    // 3.250007; type and code are written as four hex digits and the value as a signed decimal.
    std::snprintf(line, sizeof line, "E: %" PRIu64 ".%06" PRIu64 " %04x %04x %" PRId32 "\n",
                  event.micros / kMicrosPerSecond, event.micros % kMicrosPerSecond,
                  static_cast<unsigned>(event.type), static_cast<unsigned>(event.code),
                  event.value);
    out += line;
}
