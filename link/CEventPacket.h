// The link's in-memory request object, and a guard that restores its current key.
#pragma once

#include "link/ECommand.h"
#include "link/OBJECT_KEY.h"

#include <cstdint>

/// Who asked for a request.
enum ESourceOfRequest : std::uint32_t
{
    kSourceNone = 0,
};

/// A request in memory: command, an 11-slot key path with a cursor on one of its segments, a
/// value buffer supplied (and owned) by the caller, and where the request came from.
class CEventPacket
{
public:
    static constexpr std::uint16_t kPacketKeySlots = 11;
    static constexpr char kSignature[2] = {'Q', 'X'};

    CEventPacket(std::uint32_t capacity = 0, void* buffer = nullptr);
    /// Copies every field (both packets then share the value buffer); the copy's current key is
    /// its own first slot.
    CEventPacket(const CEventPacket& other);
    CEventPacket& operator=(const CEventPacket& other);

    void Init(std::uint32_t capacity, void* buffer);
    void SetNewBuffer(std::uint32_t capacity, void* buffer);
    void ClearEvent();

    /// As CDataKey::AddKey and RemoveKey, on the packet's slots (9 usable, then kErrKeyPathFull is
    /// raised).
    CEventPacket& AddKey(std::uint16_t parameter, std::uint32_t selector,
                         EAddressingMode mode = kAddrByIndex);
    CEventPacket& RemoveKey();

    std::uint16_t status = 0;
    char signature[2] = {kSignature[0], kSignature[1]};
    std::uint32_t command = 0;
    OBJECT_KEY* currentKey = nullptr;
    OBJECT_KEY keys[kPacketKeySlots];
    std::uint32_t capacity = 0;
    std::uint32_t dataSize = 0;
    void* data = nullptr;
    std::uint32_t source = 0;
    std::uint32_t sourceNumber = 0;
};

OSErr16 PackData(CEventPacket* packet, std::uint32_t size, const void* value);
OSErr16 PackEvent(CEventPacket* packet, ECommand command, const OBJECT_KEY* keys,
                  std::uint32_t size, const void* value, std::uint32_t source);
OSErr16 UnPackData(CEventPacket* packet, std::uint32_t& size, void* value);
OSErr16 UnPackEvent(CEventPacket* packet, std::uint32_t& command, OBJECT_KEY* keys,
                    std::uint32_t& size, void* value);
void GetRequestSource(const CEventPacket* packet, std::uint32_t& source, std::uint32_t& number);
void SetRequestSource(CEventPacket* packet, std::uint32_t source, std::uint32_t number);
/// kErrMissingPointer for no packet or no current key, kErrMalformed for a bad signature, keys,
/// cursor, command or buffer, 0 otherwise.
OSErr16 IsEventValid(const CEventPacket* packet);

/// Remembers a packet's current key and puts it back when it goes out of scope.
class StObjectKeyPlaceKeeper
{
public:
    explicit StObjectKeyPlaceKeeper(CEventPacket& packet)
        : mPacket(packet), mpSaved(packet.currentKey)
    {
    }
    ~StObjectKeyPlaceKeeper() { mPacket.currentKey = mpSaved; }
    StObjectKeyPlaceKeeper(const StObjectKeyPlaceKeeper&) = delete;
    StObjectKeyPlaceKeeper& operator=(const StObjectKeyPlaceKeeper&) = delete;

private:
    CEventPacket& mPacket;
    OBJECT_KEY* mpSaved;
};
