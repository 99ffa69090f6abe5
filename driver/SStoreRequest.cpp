// The answers every handler of the settings tree gives the same way.
#include "driver/SStoreRequest.h"

#include "driver/CSettingsStore.h"
#include "driver/UValueBytes.h"
#include "link/ECommand.h"

#include <algorithm>
#include <cstring>
#include <string_view>

bool SStoreRequest::IsGet() const
{
    return command == kCmdGet;
}

bool SStoreRequest::IsSet() const
{
    return command == kCmdSet;
}

// A get writes number over the whole value. A get-default reports not-found because such values
// have no default, and every other command, including set, is refused.
OSErr16 SStoreRequest::ReadOnly(std::int64_t number) const
{
    if (IsGet())
        return Answer(number);
    return command == kCmdGetDefault ? kErrNotFound : kErrNotSupported;
}

// A set must carry exactly four bytes. It marks the store changed only when the identifier really
// differs, so writing the same identifier again leaves the store unmarked. A get must also be four
// bytes; other commands go through ReadOnly.
OSErr16 SStoreRequest::Identity(std::uint32_t& field) const
{
    if (IsSet())
    {
        if (value.size() != sizeof field)
            return kErrMalformed;
        const auto id = static_cast<std::uint32_t>(ValueAsInteger());
        if (id != field)
        {
            field = id;
            store.MarkChanged();
        }
        return kNoErr;
    }
    if (IsGet() && value.size() != sizeof field)
        return kErrMalformed;
    return ReadOnly(field);
}

// An empty value is accepted and left alone. Otherwise the whole value is zeroed and the index
// goes into its first one or two bytes, low byte first. For example, index 3 in a 4-byte value
// gives 03 00 00 00, and a 1-byte value gets only 03.
OSErr16 SStoreRequest::AnswerIndex(std::size_t index) const
{
    if (value.empty())
        return kNoErr;
    std::fill(value.begin(), value.end(), 0);
    return WriteInteger(value.first(std::min<std::size_t>(value.size(), 2)),
                        static_cast<std::int64_t>(index));
}

bool SStoreRequest::IsIntegerSize(std::size_t size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}

// Sizes other than 1, 2, 4 or 8 leave out untouched. Otherwise only the low bytes of number that
// fit are written, low byte first.
OSErr16 SStoreRequest::WriteInteger(std::span<std::uint8_t> out, std::int64_t number)
{
    if (!IsIntegerSize(out.size()))
        return kErrMalformed;
    const std::string bytes = UValueBytes::Integer(number, out.size());
    std::memcpy(out.data(), bytes.data(), out.size());
    return kNoErr;
}

// The bytes are read as an unsigned little-endian number, and anything past the eighth byte is
// ignored.
std::int64_t SStoreRequest::ReadInteger(std::span<const std::uint8_t> in)
{
    return UValueBytes::ToInteger(
        std::string_view(reinterpret_cast<const char*>(in.data()), in.size()));
}
