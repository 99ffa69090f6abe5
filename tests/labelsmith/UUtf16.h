// UTF-16 conversions for Labelsmith tests, made with iconv rather than the tool's own code.
#pragma once

#include <string>

/// Encodes and decodes UTF-16 through the C library's iconv, independently of the tool.
class UUtf16
{
public:
    enum EForm
    {
        kBigEndianWithMark,
        kLittleEndianWithMark,
        kBigEndianWithoutMark,
    };

    /// Encodes UTF-8 text in the given form.
    static std::string Encode(const std::string& utf8, EForm form);
    /// Decodes UTF-16 bytes (byte-order mark honoured, big-endian without one) into UTF-8;
    /// false when they are not valid UTF-16.
    static bool Decode(const std::string& bytes, std::string& utf8);
};
