// One request on the settings tree as its handlers see it.
#pragma once

#include "link/OBJECT_KEY.h"
#include "link/ResultCodes.h"

#include <cstddef>
#include <cstdint>
#include <span>

class CSettingsStore;
struct SSettingsNode;

/// What the leading segments of a path name.
struct SRequestTarget
{
    SSettingsNode* node = nullptr;
    SSettingsNode* tablet = nullptr; ///< the tablet the path runs through
    std::size_t tabletIndex = 0;
    SSettingsNode* owner = nullptr; ///< the object whose list holds node
    const OBJECT_KEY* rest = nullptr;
    std::uint16_t restCount = 0;
    std::uint16_t pathDepth = 0; ///< the segments of the whole path
};

/// One request on an object of the settings tree: the command, the object, the last segment
/// that names the value, and the value's bytes, which receive the reply (same size). It gives
/// the answers every handler gives the same way.
struct SStoreRequest
{
    CSettingsStore& store;
    std::uint32_t command;
    SRequestTarget& target;
    const OBJECT_KEY& key;
    std::span<std::uint8_t> value;

    SSettingsNode& Node() const { return *target.node; }
    bool IsGet() const;
    bool IsSet() const;

    /// A value the driver works out: a get answers number; there is no default and no write.
    OSErr16 ReadOnly(std::int64_t number) const;
    /// The application identifier of an object: a field of the object, not a stored value.
    OSErr16 Identity(std::uint32_t& field) const;
    /// The presence flag of a live object: reads 1; writing 0 calls remove.
    template <class Remove> OSErr16 Presence(Remove remove) const
    {
        if (!IsSet())
            return ReadOnly(1);
        if (value.size() != 1)
            return kErrMalformed;
        if (value[0] == 0)
            remove();
        return kNoErr;
    }
    /// Writes number into the whole value, which must have the size of a number.
    OSErr16 Answer(std::int64_t number) const { return WriteInteger(value, number); }
    /// The index of an object just made, in the first two bytes of a zeroed value.
    OSErr16 AnswerIndex(std::size_t index) const;
    /// The value's bytes as an unsigned number (1 to 8 bytes).
    std::int64_t ValueAsInteger() const { return ReadInteger(value); }

    static bool IsIntegerSize(std::size_t size);
    static OSErr16 WriteInteger(std::span<std::uint8_t> out, std::int64_t number);
    static std::int64_t ReadInteger(std::span<const std::uint8_t> in);
};
