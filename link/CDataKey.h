// A driver key path and the request it sends along itself.
#pragma once

#include "link/ECommand.h"
#include "link/OBJECT_KEY.h"

#include <cstdint>

class CDriverInterface;

/// A path of up to 9 key segments naming a driver object, container or setting. Execute sends
/// one request along it through the driver interface, which it looks up on first use.
class CDataKey
{
public:
    CDataKey() = default;
    /// Copies the segments; the copy looks up its own driver interface.
    CDataKey(const CDataKey& other);
    CDataKey& operator=(const CDataKey& other);
    virtual ~CDataKey() = default;

    /// Writes the segment into the first empty slot and returns the key, so calls chain.
    /// Raises kErrKeyPathFull when the 9 usable segments are all taken.
    CDataKey& AddKey(std::uint16_t parameter, std::uint32_t selector,
                     EAddressingMode mode = kAddrByIndex);
    /// Clears the last used segment; on an empty path changes nothing.
    CDataKey& RemoveKey();
    /// Copies the last used segment into out; an empty path yields an empty segment.
    void GetLastKey(OBJECT_KEY& out) const;

    /// Sends one request along the path. data supplies size bytes and receives the reply's
    /// value; a request without a value passes size 0 and no buffer. The path stays as it is;
    /// only the looked-up driver interface is remembered.
    OSErr16 Execute(ECommand command, std::uint16_t size, void* data) const;

    const OBJECT_KEY* Segments() const { return mSegments; }
    std::uint16_t Depth() const;
    bool operator==(const CDataKey& other) const;

private:
    std::uint16_t UsedSegments() const;

    OBJECT_KEY mSegments[kKeySlots];
    /// The driver interface found on first use: a cache, not part of the key's value.
    mutable CDriverInterface* mpInterfaceCache = nullptr;
};
