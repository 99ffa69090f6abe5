// The walk from a request's key path to the object of the settings tree it names.
#pragma once

#include "driver/SStoreRequest.h"

class CSettingsStore;

/// Follows the leading segments of a key path down the settings tree: tablets, records,
/// applications, menus, controls and mapping sets by index, kind or identifier, and every other
/// object as a fixed child. What is left names a value of the object reached.
class CKeyPathWalk
{
public:
    explicit CKeyPathWalk(CSettingsStore& store) : mStore(store) {}

    /// Fills target with the object that keys[0..count) lead to and the segments left over;
    /// 512 when a segment names an object that is not there.
    OSErr16 Resolve(std::uint32_t command, const OBJECT_KEY* keys, std::uint16_t count,
                    SRequestTarget& target);

private:
    /// One step down from target.node; consumed tells how many segments it took (0: none,
    /// the rest names a value).
    OSErr16 Descend(std::uint32_t command, SRequestTarget& target, const OBJECT_KEY* keys,
                    std::uint16_t count, std::uint16_t& consumed);
    OSErr16 FindMappingSet(std::uint32_t command, SRequestTarget& target, std::uint32_t appId,
                           std::uint32_t serial, std::uint16_t toolNumber, bool exact);

    CSettingsStore& mStore;
};
