// UTF-16 conversions for Labelsmith tests, made with iconv rather than the tool's own code.
#include "tests/labelsmith/UUtf16.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <iconv.h>

namespace
{
// iconv needs a non-const input pointer, so the input is copied. Output goes through a 1024-byte
// chunk; E2BIG only means the chunk filled, so the loop goes on. Any other error, such as an
// invalid or truncated sequence, returns false with out holding what had been converted so far.
// Empty input returns true with an empty out.
bool Convert(const char* to, const char* from, const std::string& in, std::string& out)
{
    out.clear();
    iconv_t converter = ::iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string input = in;
    char* inAt = input.data();
    std::size_t inLeft = input.size();
    bool ok = true;
    while (inLeft > 0)
    {
        char chunk[1024];
        char* outAt = chunk;
        std::size_t outLeft = sizeof chunk;
        std::size_t result = ::iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
        out.append(chunk, sizeof chunk - outLeft);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG)
        {
            ok = false;
            break;
        }
    }
    ::iconv_close(converter);
    return ok;
}
} // namespace

// The byte-order mark is written by hand, and the body is converted with an explicit byte order.
// For example, "A" with kLittleEndianWithMark gives FF FE 41 00.
std::string UUtf16::Encode(const std::string& utf8, EForm form)
{
    std::string bytes;
    switch (form)
    {
    case kBigEndianWithMark:
        bytes = "\xFE\xFF";
        break;
    case kLittleEndianWithMark:
        bytes = "\xFF\xFE";
        break;
    case kBigEndianWithoutMark:
        break;
    }
    std::string body;
    EXPECT_TRUE(
        Convert(form == kLittleEndianWithMark ? "UTF-16LE" : "UTF-16BE", "UTF-8", utf8, body));
    return bytes + body;
}

bool UUtf16::Decode(const std::string& bytes, std::string& utf8)
{
    // glibc's "UTF-16" takes a byte-order mark and drops it, and reads big-endian without one.
    return Convert("UTF-8", "UTF-16", bytes, utf8);
}
