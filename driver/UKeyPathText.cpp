// The text form of key paths that tabletctl reads and writes.
#include "driver/UKeyPathText.h"

#include "driver/UValueText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// Names must match the whole segment exactly. A name not in this table falls back to being read as
// a number.
const std::pair<const char*, std::uint16_t> kNames[] = {
    {"tablet", 2},  {"battery", 3}, {"record", 4},    {"joystick", 6}, {"popup", 7},
    {"entry", 8},   {"app", 9},     {"part", 11},     {"mapping", 12}, {"options", 14},
    {"system", 16}, {"apps", 18},   {"controls", 23}, {"area", 24},
};
const std::pair<const char*, std::uint32_t> kModes[] = {
    {"index", kAddrByIndex}, {"kind", kAddrByKind}, {"id", kAddrByID}, {"m5", kAddrMode5}};

// Signs are rejected up front, since strtoull would otherwise turn "-1" into a huge value. errno
// catches overflow, the end check rejects trailing characters, and limit bounds the result.
bool Number(const std::string& text, std::uint64_t limit, std::uint64_t& out)
{
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value =
        std::strtoull(text.c_str(), &end, UValueText::NumberBase(text));
    if (*end != '\0' || errno != 0 || value > limit)
        return false;
    out = value;
    return true;
}
} // namespace

bool UKeyPathText::Parse(const std::string& text, OBJECT_KEY* keys, std::string& error)
{
    // Every slot is reset first, so the slots after the last parsed segment stay empty and end the
    // path.
    ResetObjectKey(keys, kKeySlots);
    std::size_t used = 0;
    // The leading slash is optional, and both "" and "/" yield no segments, which is the root.
    std::size_t start = text.empty() || text[0] != '/' ? 0 : 1;
    while (start < text.size())
    {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        std::string segment = text.substr(start, end - start);
        // Because the next search starts after the slash, a trailing slash is tolerated. For
        // "/2/", the segment "2" moves start to 3, which equals the text's size, so the loop ends.
        // By contrast, "//" produces an empty segment and an error.
        start = end + 1;
        if (segment.empty())
        {
            error = "empty segment in '" + text + "'";
            return false;
        }
        // The limit is checked before a slot is taken, so the error names the segment that would
        // go past it.
        if (used == kMaxKeySegments)
        {
            error = "a path has at most 9 segments";
            return false;
        }
        OBJECT_KEY& key = keys[used++];
        // The mode is cut off before the selector is looked for, which fixes the order as
        // PARAMETER:SELECTOR@MODE. For example, "2@kind:3" fails because the mode text becomes
        // "kind:3".
        if (std::size_t at = segment.find('@'); at != std::string::npos)
        {
            const std::string mode = segment.substr(at + 1);
            segment.erase(at);
            std::uint64_t number = 0;
            bool found = false;
            // Mode names are tried first, and any other text must be a number up to 0xFFFFFFFF,
            // stored as given.
            for (const auto& [name, value] : kModes)
                if (mode == name)
                    key.mode = value, found = true;
            if (!found && Number(mode, 0xFFFFFFFF, number))
                key.mode = static_cast<std::uint32_t>(number), found = true;
            if (!found)
            {
                error = "unknown addressing mode '" + mode + "'";
                return false;
            }
        }
        // A missing selector leaves the value that ResetObjectKey gave the slot.
        if (std::size_t colon = segment.find(':'); colon != std::string::npos)
        {
            std::uint64_t selector = 0;
            if (!Number(segment.substr(colon + 1), 0xFFFFFFFF, selector))
            {
                error = "bad selector in '" + segment + "'";
                return false;
            }
            key.selector = static_cast<std::uint32_t>(selector);
            segment.erase(colon);
        }
        std::uint64_t parameter = 0;
        bool named = false;
        for (const auto& [name, value] : kNames)
            if (segment == name)
                parameter = value, named = true;
        if (!named && !Number(segment, kMaxParameterId, parameter))
        {
            error = "bad parameter '" + segment + "' (a number from 1 to " +
                    std::to_string(kMaxParameterId) + ", or a name)";
            return false;
        }
        // The text "0" passes Number, so it is caught here: a zero parameter would mark the end of
        // the path.
        if (parameter == 0)
        {
            error = "parameter 0 would end the path";
            return false;
        }
        key.parameter = static_cast<std::uint16_t>(parameter);
    }
    return true;
}

// Output stops at the first empty slot and always uses numeric parameters, never names. A zero
// selector and index mode are left out. For example, segments (2,1,index) and (4,3,kind) give
// "/2:1/4:3@kind", and no segments give "/".
std::string UKeyPathText::Format(const OBJECT_KEY* keys)
{
    std::string text;
    for (std::uint16_t i = 0; i < kKeySlots && !keys[i].IsEmpty(); ++i)
    {
        text += "/" + std::to_string(keys[i].parameter);
        if (keys[i].selector != 0)
            text += ":" + std::to_string(keys[i].selector);
        switch (keys[i].mode)
        {
        case kAddrByIndex:
            break;
        case kAddrByKind:
            text += "@kind";
            break;
        case kAddrByID:
            text += "@id";
            break;
        case kAddrMode5:
            text += "@m5";
            break;
        default:
            text += "@" + std::to_string(keys[i].mode);
        }
    }
    return text.empty() ? "/" : text;
}

OBJECT_KEY UKeyPathText::Key(std::uint16_t parameter, std::uint32_t selector, std::uint32_t mode)
{
    OBJECT_KEY key;
    key.parameter = parameter;
    key.selector = selector;
    key.mode = mode;
    return key;
}

// Any segments beyond kKeySlots are dropped without an error.
void UKeyPathText::Fill(std::initializer_list<OBJECT_KEY> path, OBJECT_KEY* keys)
{
    ResetObjectKey(keys, kKeySlots);
    std::size_t i = 0;
    for (const OBJECT_KEY& key : path)
        if (i < kKeySlots)
            keys[i++] = key;
}

// Nine digits keep the number below 10^9, so it fits in 32 bits and stoul cannot throw. Signs,
// spaces and hex are not accepted.
bool UKeyPathText::ParseIndex(const std::string& text, std::uint32_t& number)
{
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    number = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}
