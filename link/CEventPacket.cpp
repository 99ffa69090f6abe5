// Packing, unpacking and validity of event packets.
#include "link/CEventPacket.h"

#include <algorithm>
#include <cstring>
#include <iterator>

CEventPacket::CEventPacket(std::uint32_t capacity, void* buffer)
{
    Init(capacity, buffer);
}

CEventPacket::CEventPacket(const CEventPacket& other)
{
    *this = other;
}

// Copies field by field, then points currentKey at this packet's own first slot, because copying
// the pointer would leave it inside the other packet's array.
CEventPacket& CEventPacket::operator=(const CEventPacket& other)
{
    status = other.status;
    signature[0] = other.signature[0];
    signature[1] = other.signature[1];
    command = other.command;
    // All 11 key slots are copied, used or not.
    std::copy(std::begin(other.keys), std::end(other.keys), keys);
    capacity = other.capacity;
    dataSize = other.dataSize;
    // Only the pointer is copied, so both packets then write into and read from the same
    // caller-owned buffer.
    data = other.data;
    source = other.source;
    sourceNumber = other.sourceNumber;
    currentKey = keys;
    return *this;
}

// Sets the buffer and signature, then empties the request; IsEventValid rejects a packet whose
// signature differs.
void CEventPacket::Init(std::uint32_t newCapacity, void* buffer)
{
    capacity = newCapacity;
    data = buffer;
    signature[0] = kSignature[0];
    signature[1] = kSignature[1];
    ClearEvent();
}

// Unlike Init, keeps command, keys, dataSize and source; only the buffer changes, and the cursor
// and status are reset.
void CEventPacket::SetNewBuffer(std::uint32_t newCapacity, void* buffer)
{
    capacity = newCapacity;
    data = buffer;
    currentKey = keys;
    status = kNoErr;
}

// Leaves capacity and the buffer pointer alone, so the same buffer can serve the next request.
void CEventPacket::ClearEvent()
{
    status = kNoErr;
    command = kCmdNone;
    dataSize = 0;
    source = 0;
    sourceNumber = 0;
    currentKey = keys;
    ResetObjectKey(keys, kPacketKeySlots);
}

CEventPacket& CEventPacket::AddKey(std::uint16_t parameter, std::uint32_t selector,
                                   EAddressingMode mode)
{
    // The next segment goes into the slot whose index is the used count; at kMaxKeySegments or
    // more, kErrKeyPathFull is thrown as an int.
    const std::uint16_t used = CountObjectKeys(keys, kPacketKeySlots);
    if (used >= kMaxKeySegments)
        throw static_cast<int>(kErrKeyPathFull);
    keys[used] = OBJECT_KEY{mode, parameter, 0, selector};
    return *this;
}

CEventPacket& CEventPacket::RemoveKey()
{
    const std::uint16_t used = CountObjectKeys(keys, kPacketKeySlots);
    if (used > kMaxKeySegments)
        throw static_cast<int>(kErrKeyPathFull);
    // With no used segment, slot 0 is cleared, which leaves the path empty.
    keys[used == 0 ? 0 : used - 1] = OBJECT_KEY{};
    return *this;
}

OSErr16 PackData(CEventPacket* packet, std::uint32_t size, const void* value)
{
    if (packet == nullptr)
        return kErrMissingPointer;
    // The capacity check comes first, so an oversized value sets status and changes nothing else.
    if (size > packet->capacity)
        return packet->status = kErrDoesNotFit;
    // A null value or a zero size records an empty value without touching the buffer or status.
    if (value != nullptr && size != 0)
    {
        if (packet->data == nullptr)
            return packet->status = kErrMissingPointer;
        // memmove, so the value may overlap the packet's own buffer.
        std::memmove(packet->data, value, size);
        packet->dataSize = size;
        packet->status = kNoErr;
    }
    else
        packet->dataSize = 0;
    return kNoErr;
}

OSErr16 PackEvent(CEventPacket* packet, ECommand command, const OBJECT_KEY* keys,
                  std::uint32_t size, const void* value, std::uint32_t source)
{
    if (packet == nullptr)
        return kErrMissingPointer;
    // Checked before command, source or keys are written, so a value that does not fit leaves the
    // request as it was.
    if (size > packet->capacity)
        return packet->status = kErrDoesNotFit;
    packet->command = command;
    packet->source = source;
    CopyObjectKey(packet->keys, keys);
    // The cursor starts on the first segment of the new path.
    packet->currentKey = packet->keys;
    return PackData(packet, size, value);
}

OSErr16 UnPackData(CEventPacket* packet, std::uint32_t& size, void* value)
{
    if (packet == nullptr)
        return kErrMissingPointer;
    // size is in and out: the room the caller has, then the bytes written; with size 64 and
    // dataSize 16, size becomes 16 and 16 bytes are copied. A zero size or null value copies
    // nothing and leaves size as it was.
    if (size != 0 && value != nullptr)
    {
        if (size < packet->dataSize)
            return packet->status = kErrDoesNotFit;
        size = packet->dataSize;
        if (size != 0 && packet->data != nullptr)
            std::memmove(value, packet->data, size);
    }
    return packet->status = kNoErr;
}

OSErr16 UnPackEvent(CEventPacket* packet, std::uint32_t& command, OBJECT_KEY* keys,
                    std::uint32_t& size, void* value)
{
    if (packet == nullptr)
        return kErrMissingPointer;
    // Command and keys are handed out before the value is checked, so a kErrDoesNotFit from
    // UnPackData still delivers them.
    command = packet->command;
    CopyObjectKey(keys, packet->keys);
    return UnPackData(packet, size, value);
}

void GetRequestSource(const CEventPacket* packet, std::uint32_t& source, std::uint32_t& number)
{
    if (packet == nullptr)
        return;
    source = packet->source;
    number = packet->sourceNumber;
}

void SetRequestSource(CEventPacket* packet, std::uint32_t source, std::uint32_t number)
{
    if (packet == nullptr)
        return;
    packet->source = source;
    packet->sourceNumber = number;
}

OSErr16 IsEventValid(const CEventPacket* packet)
{
    if (packet == nullptr)
        return kErrMissingPointer;
    if (packet->signature[0] != CEventPacket::kSignature[0] ||
        packet->signature[1] != CEventPacket::kSignature[1])
        return kErrMalformed;
    if (packet->currentKey == nullptr)
        return kErrMissingPointer;
    if (IsObjectKeyValid(packet->keys) != kNoErr)
        return kErrMalformed;
    // The cursor may stand on any used segment or on the slot right after the last one.
    const std::uint16_t used = CountObjectKeys(packet->keys, CEventPacket::kPacketKeySlots);
    const std::ptrdiff_t cursor = packet->currentKey - packet->keys;
    // With 3 used segments the cursor may be 0 to 3; it must also stay below slot 11.
    if (cursor < 0 || cursor > used || cursor >= CEventPacket::kPacketKeySlots)
        return kErrMalformed;
    if (packet->command > kMaxCommand)
        return kErrMalformed;
    // A nonzero capacity needs a buffer holding at most capacity bytes; a zero capacity needs no
    // buffer at all.
    if (packet->capacity != 0)
    {
        if (packet->data == nullptr || packet->dataSize > packet->capacity)
            return kErrMalformed;
    }
    else if (packet->data != nullptr)
        return kErrMalformed;
    return kNoErr;
}
