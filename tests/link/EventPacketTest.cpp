// Event packets: packing, unpacking, copying and the validity checks in their order.
#include "link/CEventPacket.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
TEST(EventPacket, PackDataRespectsCapacityAndBuffer)
{
    // A packet with zero capacity and no buffer is valid, but any nonzero pack fails and also
    // stores the error in status.
    CEventPacket empty(0, nullptr);
    EXPECT_EQ(IsEventValid(&empty), kNoErr);
    const std::uint32_t value = 0xCAFEF00D;
    EXPECT_EQ(PackData(&empty, 4, &value), kErrDoesNotFit);
    EXPECT_EQ(empty.status, kErrDoesNotFit);

    std::uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CEventPacket packet(sizeof buffer, buffer);
    ASSERT_EQ(PackData(&packet, 4, &value), kNoErr);
    EXPECT_EQ(packet.dataSize, 4u);
    EXPECT_EQ(std::memcmp(buffer, &value, 4), 0);
    EXPECT_EQ(PackData(&packet, 0, &value), kNoErr);
    EXPECT_EQ(packet.dataSize, 0u) << "size 0 empties the packet whatever the buffer holds";

    // Capacity 8 with no buffer fails with kErrMissingPointer.
    CEventPacket noBuffer(8, nullptr);
    EXPECT_EQ(PackData(&noBuffer, 4, &value), kErrMissingPointer);
}

TEST(EventPacket, UnPackDataNeedsRoomForTheWholeValue)
{
    std::uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CEventPacket packet(sizeof buffer, buffer);
    // The buffer is packed from itself, so its contents stay 1 to 8 and dataSize becomes 8.
    ASSERT_EQ(PackData(&packet, 8, buffer), kNoErr);

    std::uint8_t small[4] = {};
    std::uint32_t size = sizeof small;
    // size is in and out: the whole stored value must fit. 4 bytes of room for 8 stored fails and
    // copies nothing; 16 bytes of room copies 8 and sets size to 8.
    EXPECT_EQ(UnPackData(&packet, size, small), kErrDoesNotFit);
    EXPECT_EQ(small[0], 0) << "nothing is copied";

    std::uint8_t large[16] = {};
    size = sizeof large;
    EXPECT_EQ(UnPackData(&packet, size, large), kNoErr);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(large[7], 8);

    // With size 0 the call succeeds and size stays 0.
    size = 0;
    EXPECT_EQ(UnPackData(&packet, size, large), kNoErr);
    EXPECT_EQ(size, 0u);
}

TEST(EventPacket, PackAndUnpackEventRoundTrip)
{
    std::uint8_t buffer[4];
    CEventPacket packet(sizeof buffer, buffer);
    // The slots after the two given segments are value-initialized, so the third one ends the
    // path.
    OBJECT_KEY keys[kKeySlots] = {{kAddrByIndex, 2, 0, 1}, {kAddrByID, 5, 0, 77}};
    const std::uint32_t value = 42;
    ASSERT_EQ(PackEvent(&packet, kCmdSet, keys, 4, &value, 3), kNoErr);
    // PackEvent puts the cursor back on the first slot.
    EXPECT_EQ(packet.currentKey, packet.keys);
    EXPECT_EQ(IsEventValid(&packet), kNoErr);

    std::uint32_t command = 0, size = 4, out = 0;
    OBJECT_KEY outKeys[kKeySlots];
    ASSERT_EQ(UnPackEvent(&packet, command, outKeys, size, &out), kNoErr);
    EXPECT_EQ(command, kCmdSet);
    EXPECT_EQ(outKeys[1], keys[1]);
    EXPECT_EQ(out, 42u);
    std::uint32_t source = 0, number = 0;
    SetRequestSource(&packet, 7, 9);
    GetRequestSource(&packet, source, number);
    EXPECT_EQ(source, 7u);
    EXPECT_EQ(number, 9u);

    // 8 bytes exceed the 4-byte capacity.
    EXPECT_EQ(PackEvent(&packet, kCmdSet, keys, 8, &value, 3), kErrDoesNotFit);
}

TEST(EventPacket, CopyPointsAtItsOwnFirstSlot)
{
    std::uint8_t buffer[4];
    CEventPacket packet(sizeof buffer, buffer);
    packet.AddKey(2, 0).AddKey(3, 1);
    // The cursor is moved to the slot just past the two segments before copying. The copy still
    // starts on its own first slot, not inside the source's array.
    packet.currentKey = &packet.keys[2];
    CEventPacket copy(packet);
    EXPECT_EQ(copy.currentKey, copy.keys);
    EXPECT_EQ(copy.data, packet.data) << "both share the value buffer";
    EXPECT_EQ(copy.keys[1], packet.keys[1]);
    {
        // The keeper saves the cursor and restores it when it leaves scope.
        StObjectKeyPlaceKeeper keeper(copy);
        copy.currentKey = &copy.keys[1];
    }
    EXPECT_EQ(copy.currentKey, copy.keys) << "the guard puts the cursor back";
}

TEST(EventPacket, ValidityChecks)
{
    // All rows share one buffer, and each builds a fresh packet over it.
    std::uint8_t buffer[4];
    struct Row
    {
        const char* what;
        void (*spoil)(CEventPacket&, std::uint8_t*);
        OSErr16 result;
    } rows[] = {
        {"fresh", [](CEventPacket&, std::uint8_t*) {}, kNoErr},
        {"signature", [](CEventPacket& p, std::uint8_t*) { p.signature[1] = 'Y'; }, kErrMalformed},
        {"no current key", [](CEventPacket& p, std::uint8_t*) { p.currentKey = nullptr; },
         kErrMissingPointer},
        {"a parameter past the last",
         [](CEventPacket& p, std::uint8_t*) { p.AddKey(kMaxParameterId + 1, 0); }, kErrMalformed},
        {"cursor after the last segment",
         [](CEventPacket& p, std::uint8_t*)
         {
             // With one segment, slot 1 is the terminator; the cursor may rest on it but not
             // beyond it.
             p.AddKey(2, 0);
             p.currentKey = &p.keys[1];
         },
         kNoErr},
        {"cursor two past the last segment",
         [](CEventPacket& p, std::uint8_t*)
         {
             p.AddKey(2, 0);
             p.currentKey = &p.keys[2];
         },
         kErrMalformed},
        {"command 7", [](CEventPacket& p, std::uint8_t*) { p.command = 7; }, kNoErr},
        {"command 8", [](CEventPacket& p, std::uint8_t*) { p.command = 8; }, kErrMalformed},
        {"size over capacity", [](CEventPacket& p, std::uint8_t*) { p.dataSize = 5; },
         kErrMalformed},
        {"capacity without buffer",
         [](CEventPacket& p, std::uint8_t*) { p.SetNewBuffer(4, nullptr); }, kErrMalformed},
        {"buffer without capacity", [](CEventPacket& p, std::uint8_t* b) { p.SetNewBuffer(0, b); },
         kErrMalformed},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CEventPacket packet(sizeof buffer, buffer);
        row.spoil(packet, buffer);
        EXPECT_EQ(IsEventValid(&packet), row.result);
    }
    EXPECT_EQ(IsEventValid(nullptr), kErrMissingPointer);
}

TEST(EventPacket, ClearKeepsTheBuffer)
{
    std::uint8_t buffer[4];
    CEventPacket packet(sizeof buffer, buffer);
    packet.AddKey(2, 1);
    packet.command = kCmdGet;
    packet.dataSize = 4;
    // ClearEvent zeroes the keys, command and size but keeps capacity and data.
    packet.ClearEvent();
    EXPECT_EQ(packet.keys[0], OBJECT_KEY{});
    EXPECT_EQ(packet.command, 0u);
    EXPECT_EQ(packet.dataSize, 0u);
    EXPECT_EQ(packet.capacity, 4u);
    EXPECT_EQ(packet.data, buffer);
}
} // namespace
