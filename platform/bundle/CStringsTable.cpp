// Reading strings files: encoding detection, decoding and the entry syntax.
#include "platform/bundle/CStringsTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utf8cpp/utf8.h>

namespace
{
bool IsHighSurrogate(std::uint32_t unit)
{
    // High surrogates are D800 to DBFF and low ones DC00 to DFFF; a high one followed by a low one
    // encodes a single code point above U+FFFF.
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::string HexByteOffset(std::size_t offset)
{
    // The offset is written in decimal after "byte ", for the error messages.
    return "byte " + std::to_string(offset);
}

/// Decodes UTF-16 in the given byte order from bytes[at...] into code points.
bool DecodeUtf16(std::string_view bytes, std::size_t at, bool bigEndian, std::u32string& text,
                 SStringsError& error)
{
    // After the mark, the number of bytes left must be even; a single trailing byte fails the
    // whole file.
    if ((bytes.size() - at) % 2 != 0)
    {
        error.message = "UTF-16 text with an odd number of bytes";
        return false;
    }
    text.reserve((bytes.size() - at) / 2);
    auto unitAt = [&](std::size_t i) -> std::uint32_t
    {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // For example, the bytes 00 41 give 0x0041 when big-endian and 0x4100 when little-endian.
        return bigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    for (std::size_t i = at; i < bytes.size(); i += 2)
    {
        const std::uint32_t unit = unitAt(i);
        if (IsHighSurrogate(unit))
        {
            // A high unit needs a low unit in the next two bytes; because the byte count is even,
            // i + 2 < size guarantees that i + 3 exists.
            if (i + 2 >= bytes.size() || !IsLowSurrogate(unitAt(i + 2)))
            {
                error.message = "unpaired UTF-16 surrogate at " + HexByteOffset(i);
                return false;
            }
            // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            text +=
                static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
            // Skips the low unit; the loop's own += 2 moves past the high unit.
            i += 2;
        }
        else if (IsLowSurrogate(unit))
        {
            // A low unit with no high unit before it fails as well.
            error.message = "unpaired UTF-16 surrogate at " + HexByteOffset(i);
            return false;
        }
        else
            text += static_cast<char32_t>(unit);
    }
    return true;
}

/// Decodes the bytes of a whole file into code points, choosing the encoding as documented.
bool Decode(std::string_view bytes, std::u32string& text, SStringsError& error)
{
    auto starts = [&](std::initializer_list<unsigned char> mark)
    {
        return bytes.size() >= mark.size() &&
               std::equal(mark.begin(), mark.end(), bytes.begin(),
                          [](unsigned char a, char b)
                          { return a == static_cast<unsigned char>(b); });
    };
    // The mark FE FF means big-endian and FF FE little-endian; decoding starts after these two
    // bytes.
    if (starts({0xFE, 0xFF}))
        return DecodeUtf16(bytes, 2, true, text, error);
    if (starts({0xFF, 0xFE}))
        return DecodeUtf16(bytes, 2, false, text, error);
    // A UTF-8 mark is skipped; with no mark, a zero byte anywhere makes the file be read as
    // big-endian UTF-16.
    std::size_t at = starts({0xEF, 0xBB, 0xBF}) ? 3 : 0;
    // Without a mark: the quotes, equals signs and semicolons of any UTF-16 strings file put
    // zero bytes into it, and UTF-8 text never has one.
    if (at == 0 && bytes.find('\0') != std::string_view::npos)
        return DecodeUtf16(bytes, 0, true, text, error);
    const std::string_view utf8 = bytes.substr(at);
    // The whole text is validated first because the unchecked conversion below assumes valid
    // input; the reported offset counts from the start of the file, mark included.
    if (const auto bad = utf8::find_invalid(utf8.begin(), utf8.end()); bad != utf8.end())
    {
        error.message = "invalid UTF-8 at " + HexByteOffset(at + (bad - utf8.begin()));
        return false;
    }
    utf8::unchecked::utf8to32(utf8.begin(), utf8.end(), std::back_inserter(text));
    return true;
}

/// A recursive-descent reader over the decoded text.
class CParser
{
public:
    // Both the text and the error are held by reference, so they must outlive the parser.
    CParser(const std::u32string& text, SStringsError& error) : mText(text), mError(error) {}

    // Each entry is either key = value; or key; with white space and comments allowed around each
    // part.
    bool Run(std::map<std::string, std::string, std::less<>>& entries)
    {
        if (!SkipSpace())
            return false;
        while (mPos < mText.size())
        {
            std::string key;
            std::string value;
            if (!ReadString(key, "a key"))
                return false;
            if (!SkipSpace())
                return false;
            // A key standing alone, as in `Cancel;`, becomes its own value.
            if (At(U';'))
                value = key;
            else if (At(U'='))
            {
                ++mPos;
                if (!SkipSpace() || !ReadString(value, "a value after '='") || !SkipSpace())
                    return false;
                if (!At(U';'))
                    return Fail(mPos, "expected ';' after the value of \"" + key + "\"");
            }
            else
                return Fail(mPos, "expected '=' or ';' after the key \"" + key + "\"");
            // Both branches leave mPos on the ';'.
            ++mPos; // the semicolon
            // When a key repeats, the later entry replaces the earlier one.
            entries.insert_or_assign(std::move(key), std::move(value));
            if (!SkipSpace())
                return false;
        }
        // An empty or comment-only text succeeds with no entries.
        return true;
    }

private:
    bool At(char32_t c) const { return mPos < mText.size() && mText[mPos] == c; }
    bool AtPair(char32_t a, char32_t b) const
    {
        // Looks two code points ahead and gives false when fewer than two remain.
        return mPos + 1 < mText.size() && mText[mPos] == a && mText[mPos + 1] == b;
    }

    bool Fail(std::size_t pos, std::string message)
    {
        mError.line =
            1 + static_cast<std::size_t>(std::count(mText.begin(), mText.begin() + pos, U'\n'));
        mError.message = std::move(message);
        return false;
    }

    static bool IsSpace(char32_t c)
    {
        // Besides ASCII white space, the byte order mark U+FEFF, the line and paragraph separators
        // and the no-break space are skipped.
        return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' ||
               c == 0xFEFF || c == 0x2028 || c == 0x2029 || c == 0xA0;
    }

    static bool IsBare(char32_t c)
    {
        // These are the characters of an unquoted string, so for example Key.Name or a/b:c can be
        // a key without quotes.
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
               c == U'_' || c == U'$' || c == U'+' || c == U'/' || c == U':' || c == U'.' ||
               c == U'-';
    }

    /// Skips white space and comments; fails only on a comment that never ends.
    bool SkipSpace()
    {
        while (mPos < mText.size())
        {
            if (IsSpace(mText[mPos]))
                ++mPos;
            else if (AtPair(U'/', U'*'))
            {
                const std::size_t start = mPos;
                const std::size_t end = mText.find(U"*/", mPos + 2);
                if (end == std::u32string::npos)
                    return Fail(start, "comment that never ends");
                mPos = end + 2;
            }
            else if (AtPair(U'/', U'/'))
            {
                const std::size_t end = mText.find(U'\n', mPos + 2);
                // A line comment consumes its newline; at end of file it runs to the end.
                mPos = end == std::u32string::npos ? mText.size() : end + 1;
            }
            else
                break;
        }
        return true;
    }

    /// Reads a quoted or bare string as UTF-8 into out.
    bool ReadString(std::string& out, const char* what)
    {
        if (At(U'"'))
            return ReadQuoted(out);
        const std::size_t start = mPos;
        while (mPos < mText.size() && IsBare(mText[mPos]) && !AtPair(U'/', U'/') &&
               !AtPair(U'/', U'*'))
            ++mPos;
        // When no bare character was read, the message tells end of file apart from an unexpected
        // character.
        if (mPos == start)
        {
            if (mPos >= mText.size())
                return Fail(mPos, std::string("expected ") + what + " before the end of the file");
            return Fail(mPos, std::string("expected ") + what);
        }
        // The text is stored as UTF-8, as the entries map holds std::string.
        utf8::unchecked::utf32to8(mText.begin() + start, mText.begin() + mPos,
                                  std::back_inserter(out));
        return true;
    }

    /// Reads the four hex digits of a \U escape at mPos.
    bool ReadHexUnit(std::uint32_t& unit)
    {
        unit = 0;
        // Consumes exactly four code points; on failure mPos is left mid-escape, but the caller
        // fails at once.
        for (int digit = 0; digit < 4; ++digit, ++mPos)
        {
            if (mPos >= mText.size())
                return false;
            const char32_t c = mText[mPos];
            // For example, "00e9" builds 0x0, 0x0, 0xE, then 0xE9.
            unit <<= 4;
            if (c >= U'0' && c <= U'9')
                unit |= c - U'0';
            else if (c >= U'a' && c <= U'f')
                unit |= c - U'a' + 10;
            else if (c >= U'A' && c <= U'F')
                unit |= c - U'A' + 10;
            else
                return false;
        }
        return true;
    }

    bool ReadQuoted(std::string& out)
    {
        // start keeps the position of the opening quote, so an unterminated string is reported on
        // the line where it opens.
        const std::size_t start = mPos++;
        for (;;)
        {
            if (mPos >= mText.size())
                return Fail(start, "string that never ends (no closing '\"')");
            // Raw newlines and other characters inside the quotes are copied as they are.
            char32_t c = mText[mPos++];
            if (c == U'"')
                return true;
            if (c == U'\\')
            {
                if (mPos >= mText.size())
                    return Fail(start, "string that never ends (no closing '\"')");
                const std::size_t escape = mPos - 1;
                switch (mText[mPos++])
                {
                case U'"':
                    c = U'"';
                    break;
                case U'\'':
                    c = U'\'';
                    break;
                case U'\\':
                    c = U'\\';
                    break;
                case U'n':
                    c = U'\n';
                    break;
                case U't':
                    c = U'\t';
                    break;
                case U'r':
                    c = U'\r';
                    break;
                case U'U':
                case U'u':
                {
                    std::uint32_t unit = 0;
                    if (!ReadHexUnit(unit))
                        return Fail(escape, "\\U must be followed by four hex digits");
                    if (IsHighSurrogate(unit))
                    {
                        std::uint32_t low = 0;
                        if (!AtPair(U'\\', U'U') && !AtPair(U'\\', U'u'))
                            return Fail(escape, "\\U escape of an unpaired surrogate");
                        // Skips the backslash and the letter before reading the four digits of the
                        // low unit.
                        mPos += 2;
                        if (!ReadHexUnit(low) || !IsLowSurrogate(low))
                            return Fail(escape, "\\U escape of an unpaired surrogate");
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    }
                    else if (IsLowSurrogate(unit))
                        return Fail(escape, "\\U escape of an unpaired surrogate");
                    c = static_cast<char32_t>(unit);
                    break;
                }
                default:
                    return Fail(escape, "unknown escape in a string");
                }
            }
            // Every decoded code point, whether plain or escaped, is appended to out as UTF-8.
            utf8::unchecked::append(static_cast<std::uint32_t>(c), std::back_inserter(out));
        }
    }

    const std::u32string& mText;
    SStringsError& mError;
    std::size_t mPos = 0;
};
} // namespace

std::string SStringsError::Describe() const
{
    // Gives "file:line: message", "line N: message", "file: message" or just the message,
    // depending on which fields are set.
    std::string text = file;
    if (line != 0)
        text += (text.empty() ? "line " : ":") + std::to_string(line);
    return text.empty() ? message : text + ": " + message;
}

std::optional<CStringsTable> CStringsTable::Parse(std::string_view bytes, SStringsError* error)
{
    SStringsError local;
    // The error argument is optional; a local record absorbs the details when it is null.
    SStringsError& fault = error != nullptr ? *error : local;
    // Clearing the record first means no field from an earlier call is left in it.
    fault = {};
    std::u32string text;
    if (!Decode(bytes, text, fault))
        return std::nullopt;
    CStringsTable table;
    if (!CParser(text, fault).Run(table.mEntries))
        return std::nullopt;
    return table;
}

std::optional<CStringsTable> CStringsTable::Read(const std::filesystem::path& path,
                                                 SStringsError* error)
{
    SStringsError local;
    SStringsError& fault = error != nullptr ? *error : local;
    fault = {};
    std::error_code code;
    // With the error_code form, a missing path or a non-file fails without throwing.
    if (!std::filesystem::is_regular_file(path, code))
    {
        fault.file = path.string();
        fault.message = "not a readable file";
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    // A size that cannot be read, or one above kMaxFileSize, is rejected before the buffer is
    // allocated.
    if (code || size > kMaxFileSize)
    {
        fault.file = path.string();
        fault.message = code ? code.message() : "file too large";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // The read must fill the buffer and then hit end of file, so a file that shrank or grew after
    // file_size counts as not read whole.
    if (!file || !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
        file.peek() != std::char_traits<char>::eof())
    {
        fault.file = path.string();
        fault.message = "could not be read whole";
        return std::nullopt;
    }
    std::optional<CStringsTable> table = Parse(bytes, &fault);
    // Parse clears the record, so the file name can only be added afterwards.
    if (!table)
        fault.file = path.string();
    return table;
}

const std::string* CStringsTable::Find(std::string_view key) const
{
    const auto found = mEntries.find(key);
    // The pointer refers into the table's own map and stays valid while the table lives.
    return found == mEntries.end() ? nullptr : &found->second;
}
