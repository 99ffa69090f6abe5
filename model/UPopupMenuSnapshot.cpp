// A copy of a pop-up menu's entries as the driver holds them, to put back later.
#include "model/UPopupMenuSnapshot.h"

#include "link/DriverProtocol.h"
#include "link/OBJECT_KEY.h"

namespace
{
/// The values of an entry with their sizes on the wire: kind, title, keystroke, application and
/// the extra value.
constexpr std::pair<std::uint16_t, std::uint16_t> kEntryValues[] = {
    {41, 4}, {189, 256}, {238, 256}, {240, 256}, {239, 256}};
constexpr std::uint32_t kKindSubMenu = 7;

/// Whether an entry's path and the segment of one of its values fit below key.
bool HasRoomBelow(const CDataKey& key)
{
    return key.Depth() + 2 <= kMaxKeySegments;
}

OSErr16 ReadCount(const CDataKey& menuKey, std::uint16_t& count)
{
    CDataKey countKey(menuKey);
    countKey.AddKey(kParamPopupCount, 0);
    count = 0;
    return countKey.Execute(kCmdGet, sizeof count, &count);
}
} // namespace

bool UPopupMenuSnapshot::Take(const CDataKey& menuKey, std::vector<SEntry>& entries)
{
    entries.clear();
    std::uint16_t count = 0;
    if (ReadCount(menuKey, count) != kNoErr)
        return false;
    if (!HasRoomBelow(menuKey))
        return true;
    for (std::uint16_t position = 0; position < count; ++position)
    {
        CDataKey entryKey(menuKey);
        entryKey.AddKey(kParamEntry, position);
        SEntry entry;
        std::uint32_t kind = 0;
        for (const auto& [parameter, size] : kEntryValues)
        {
            std::vector<std::uint8_t> value(size);
            CDataKey valueKey(entryKey);
            valueKey.AddKey(parameter, 0);
            if (valueKey.Execute(kCmdGet, size, value.data()) != kNoErr)
                continue;
            if (parameter == 41)
                kind = value[0] | (value[1] << 8) | (value[2] << 16) |
                       (static_cast<std::uint32_t>(value[3]) << 24);
            entry.values.emplace_back(parameter, std::move(value));
        }
        if (kind == kKindSubMenu)
            Take(entryKey, entry.entries);
        entries.push_back(std::move(entry));
    }
    return true;
}

OSErr16 UPopupMenuSnapshot::Restore(const CDataKey& menuKey, const std::vector<SEntry>& entries)
{
    std::uint16_t count = 0;
    if (const OSErr16 err = ReadCount(menuKey, count); err != kNoErr)
        return err;
    // From the last to the first, so that no deletion moves an entry still to delete.
    while (count-- > 0)
    {
        CDataKey deleteKey(menuKey);
        deleteKey.AddKey(kParamAddPopupEntry, count);
        if (const OSErr16 err = deleteKey.Execute(kCmdDelete, 0, nullptr); err != kNoErr)
            return err;
    }
    if (!HasRoomBelow(menuKey))
        return kNoErr;
    for (const SEntry& entry : entries)
    {
        CDataKey appendKey(menuKey);
        appendKey.AddKey(kParamAddPopupEntry, 0);
        std::uint16_t position = 0;
        if (const OSErr16 err = appendKey.Execute(kCmdCreate, sizeof position, &position);
            err != kNoErr)
            return err;
        CDataKey entryKey(menuKey);
        entryKey.AddKey(kParamEntry, position);
        for (const auto& [parameter, value] : entry.values)
        {
            CDataKey valueKey(entryKey);
            valueKey.AddKey(parameter, 0);
            std::vector<std::uint8_t> bytes = value;
            if (const OSErr16 err = valueKey.Execute(
                    kCmdSet, static_cast<std::uint16_t>(bytes.size()), bytes.data());
                err != kNoErr)
                return err;
        }
        if (!entry.entries.empty())
            if (const OSErr16 err = Restore(entryKey, entry.entries); err != kNoErr)
                return err;
    }
    return kNoErr;
}
