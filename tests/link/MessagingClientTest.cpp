// Transit records on the wire and the handling of every kind of reply.
#include "link/CMessagingClient.h"
#include "tests/support/CPortServerThread.h"

#include <cstring>
#include <gtest/gtest.h>
#include <mutex>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Reply layout: a 4-byte status, then a 4-byte detail (always 0x77 here), both in host order, then
// the value.
Bytes ReplyBytes(std::uint32_t status, const Bytes& value)
{
    Bytes reply(8);
    std::memcpy(reply.data(), &status, 4);
    const std::uint32_t detail = 0x77;
    std::memcpy(reply.data() + 4, &detail, 4);
    reply.insert(reply.end(), value.begin(), value.end());
    return reply;
}

// memcpy reads fields at any offset without an alignment requirement.
template <typename T> T At(const Bytes& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

/// A server that keeps the last request it received and answers with a scripted reply.
class MessagingClientTest : public ::testing::Test
{
protected:
    MessagingClientTest()
        : mServer(mDir.Path(), "driver",
                  [this](const SPortRequest& request, Bytes& reply)
                  {
                      // The handler runs on the server thread, so everything it shares with the
                      // test goes through mLock.
                      std::lock_guard lock(mLock);
                      mLastID = request.messageID;
                      mLastRequest.assign(request.bytes.begin(), request.bytes.end());
                      reply = mReply;
                  })
    {
        EXPECT_EQ(CMessagingClient::AllocateAndInitInstance(mClient, "driver", 1.0, 1.0), kNoErr);
    }
    void Script(Bytes reply)
    {
        std::lock_guard lock(mLock);
        mReply = std::move(reply);
    }
    Bytes LastRequest()
    {
        std::lock_guard lock(mLock);
        return mLastRequest;
    }

    CTempPortDirectory mDir;
    CPortServerThread mServer;
    std::unique_ptr<CMessagingClient> mClient;
    std::mutex mLock;
    Bytes mReply = ReplyBytes(0, {});
    Bytes mLastRequest;
    // 99 is a starting mark, so seeing 0 proves the request's message ID was received.
    std::uint32_t mLastID = 99;
};

TEST_F(MessagingClientTest, DeleteGoesOutAsABare136ByteHeader)
{
    OBJECT_KEY keys[kKeySlots] = {{kAddrByIndex, 18, 0, 0}, {kAddrByIndex, 9, 0, 2}};
    TransitRecordReturn reply;
    // Header layout as checked: 120 bytes of key slots, dataSize at 120, 1 at 124, the command at
    // 128, and a 4-byte field ending the 136-byte header. A delete sends no value, and the reply's
    // status and detail are copied into reply.
    EXPECT_EQ(mClient->SendRequest(kCmdDelete, keys, 0, nullptr, &reply, 0), kNoErr);
    const Bytes sent = LastRequest();
    ASSERT_EQ(sent.size(), 136u);
    EXPECT_EQ(std::memcmp(sent.data(), keys, 120), 0);
    EXPECT_EQ(At<std::uint32_t>(sent, 120), 0u);
    EXPECT_EQ(At<std::uint32_t>(sent, 124), 1u);
    EXPECT_EQ(At<std::uint32_t>(sent, 128), 4u);
    EXPECT_EQ(mLastID, 0u);
    EXPECT_EQ(reply.status, 0u);
    EXPECT_EQ(reply.detail, 0x77u);
}

TEST_F(MessagingClientTest, FourByteSetCarriesItsValueAfterTheHeader)
{
    OBJECT_KEY keys[kKeySlots] = {{kAddrByIndex, 2, 0, 0}, {kAddrByIndex, 40, 0, 3}};
    // Slots past the path's end are sent as they are: all 10 slots always cross.
    keys[5] = {kAddrByKind, 0, 0, 0xABCD};
    std::uint32_t value = 0x01020304;
    Script(ReplyBytes(0, {9, 9, 9, 9}));
    // 140 bytes = the 136-byte header + 4 value bytes; offset 132 holds the low 32 bits of the
    // caller's buffer address.
    EXPECT_EQ(mClient->SendRequest(kCmdSet, keys, 4, &value, nullptr, 0), kNoErr);
    const Bytes sent = LastRequest();
    ASSERT_EQ(sent.size(), 140u);
    EXPECT_EQ(std::memcmp(sent.data(), keys, 120), 0);
    EXPECT_EQ(At<std::uint32_t>(sent, 120), 4u);
    EXPECT_EQ(At<std::uint32_t>(sent, 124), 1u);
    EXPECT_EQ(At<std::uint32_t>(sent, 128), 2u);
    EXPECT_EQ(At<std::uint32_t>(sent, 132),
              static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&value)));
    EXPECT_EQ(At<std::uint32_t>(sent, 136), 0x01020304u);
    EXPECT_EQ(value, 0x09090909u) << "a set reads the reply's value back into the buffer";
}

TEST_F(MessagingClientTest, RepliesAndWhatTheyLeaveInTheBuffer)
{
    struct Row
    {
        const char* what;
        ECommand command;
        Bytes reply;
        OSErr16 result;
        // Only the low 16 bits of the status count: 0x00030000 means success. A nonzero code
        // becomes the result and leaves the buffer alone. Extra value bytes are dropped. A value
        // shorter than asked, or a reply under 8 bytes, gives kErrGeneric with the buffer
        // untouched.
        std::uint32_t buffer; // the caller's 4-byte buffer afterwards; it starts as 0xEEEEEEEE
    } rows[] = {
        {"get", kCmdGet, ReplyBytes(0, {1, 0, 0, 0}), kNoErr, 1},
        {"get with extra bytes", kCmdGet, ReplyBytes(0, {2, 0, 0, 0, 5, 5}), kNoErr, 2},
        {"no default", kCmdGetDefault, ReplyBytes(512, {1, 0, 0, 0}), 512, 0xEEEEEEEE},
        {"not supported", kCmdSet, ReplyBytes(1539, {}), 1539, 0xEEEEEEEE},
        {"high bits of the status are not the code", kCmdGet, ReplyBytes(0x00030000, {3, 0, 0, 0}),
         kNoErr, 3},
        {"value shorter than asked", kCmdGet, ReplyBytes(0, {1, 2}), kErrGeneric, 0xEEEEEEEE},
        {"reply shorter than its header", kCmdGet, Bytes{0, 0, 0}, kErrGeneric, 0xEEEEEEEE},
    };
    OBJECT_KEY keys[kKeySlots] = {{kAddrByIndex, 3, 0, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Script(row.reply);
        std::uint32_t buffer = 0xEEEEEEEE;
        EXPECT_EQ(mClient->SendRequest(row.command, keys, 4, &buffer, nullptr, 0), row.result);
        EXPECT_EQ(buffer, row.buffer);
    }
}

TEST_F(MessagingClientTest, NoReplyLeaves65535InTheRecord)
{
    TransitRecord record;
    record.header.command = kCmdGet;
    record.header.dataSize = 4;
    std::uint32_t buffer = 0;
    record.data = &buffer;
    Script(ReplyBytes(0, {4, 0, 0, 0}));
    // The record form reads dataSize and data from the record itself.
    EXPECT_EQ(mClient->SendRequest(&record, 0), kNoErr);
    EXPECT_EQ(buffer, 4u);

    record.data = nullptr;
    // With data null the request is refused, and 65535 in reply.status marks that no reply
    // arrived.
    EXPECT_EQ(mClient->SendRequest(&record, 0), kErrMissingPointer);
    EXPECT_EQ(record.reply.status, 65535u);

    std::unique_ptr<CMessagingClient> missing;
    // No server listens as "nobody", so Init fails but the client object still exists. Each send
    // through it fails with kErrGeneric and leaves status 65535 and detail 0.
    EXPECT_EQ(CMessagingClient::AllocateAndInitInstance(missing, "nobody", 1.0, 1.0), kErrGeneric);
    ASSERT_TRUE(missing) << "a client whose Init failed is still handed out";
    record.data = &buffer;
    EXPECT_EQ(missing->SendRequest(&record, 0), kErrGeneric);
    EXPECT_EQ(record.reply.status, 65535u);
    EXPECT_EQ(record.reply.detail, 0u);
}
} // namespace
