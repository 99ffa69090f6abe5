// Localized string tables: the `"key" = "value";` files of a bundle's language folders.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

/// Why a strings file was refused, and where.
struct SStringsError
{
    std::string file;     ///< the file read, when there was one
    std::size_t line = 0; ///< 1-based line of the fault; 0 when it concerns the whole file
    std::string message;

    /// "file:line: message", leaving out what is not known.
    std::string Describe() const;
};

/// The entries of one strings file, keys and values as UTF-8. A file is UTF-16 with a
/// byte-order mark (big-endian when it has none) or UTF-8 with or without a byte-order mark;
/// entries are `key = value;` with quoted or bare strings, or `key;` (the value is the key),
/// separated by white space and `/* */` or `//` comments. Quoted strings know the escapes
/// `\"` `\'` `\\` `\n` `\t` `\r` and `\Uxxxx` (UTF-16 units, surrogate pairs joined).
class CStringsTable
{
public:
    /// Files larger than this are refused unread.
    static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

    /// Parses a whole file's bytes. None, with error filled in when given, for bytes that are
    /// not valid text in one of the encodings or do not follow the syntax.
    static std::optional<CStringsTable> Parse(std::string_view bytes,
                                              SStringsError* error = nullptr);

    /// Reads and parses the file at path.
    static std::optional<CStringsTable> Read(const std::filesystem::path& path,
                                             SStringsError* error = nullptr);

    /// The value of key, or none. A key given more than once keeps its last value.
    const std::string* Find(std::string_view key) const;

    std::size_t Size() const { return mEntries.size(); }
    const std::map<std::string, std::string, std::less<>>& Entries() const { return mEntries; }

private:
    std::map<std::string, std::string, std::less<>> mEntries;
};
