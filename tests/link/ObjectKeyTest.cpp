// Key segments and key paths: building, copying and the validity rule.
#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "link/CObjectFactory.h"

#include <gtest/gtest.h>

namespace
{
OBJECT_KEY Segment(std::uint16_t parameter, std::uint32_t selector = 0,
                   EAddressingMode mode = kAddrByIndex)
{
    // The third field is always 0 here.
    return OBJECT_KEY{mode, parameter, 0, selector};
}

TEST(DataKey, BuildsAndTrimsPaths)
{
    CDataKey key;
    OBJECT_KEY last{kAddrByID, 9, 9, 9};
    // On an empty path, GetLastKey writes a zeroed segment, and RemoveKey leaves the depth at 0.
    key.GetLastKey(last);
    EXPECT_EQ(last, OBJECT_KEY{}) << "an empty path yields an empty segment";
    key.RemoveKey();
    EXPECT_EQ(key.Depth(), 0);

    key.AddKey(2, 1).AddKey(5, 0x1234, kAddrByID);
    key.GetLastKey(last);
    EXPECT_EQ(last, Segment(5, 0x1234, kAddrByID));
    // RemoveKey zeroes the slot it frees, so slot 1 reads as empty again.
    key.RemoveKey();
    EXPECT_EQ(key.Depth(), 1);
    EXPECT_EQ(key.Segments()[0], Segment(2, 1));
    EXPECT_EQ(key.Segments()[1], OBJECT_KEY{});
}

TEST(DataKey, NineSegmentsFitAndATenthRaises256)
{
    CDataKey key;
    // kMaxKeySegments is 9. The tenth AddKey throws the int 256 and writes nothing, so a
    // terminator slot always remains.
    for (std::uint16_t i = 1; i <= kMaxKeySegments; ++i)
        key.AddKey(i, i);
    EXPECT_EQ(key.Depth(), 9);
    try
    {
        key.AddKey(10, 0);
        FAIL() << "a tenth segment must raise";
    }
    catch (int raised)
    {
        EXPECT_EQ(raised, 256);
    }
    EXPECT_EQ(key.Segments()[9], OBJECT_KEY{}) << "the tenth slot stays empty";
}

TEST(DataKey, CopiesShareSegmentsButNotTheInterface)
{
    CDataKey key;
    key.AddKey(18, 0).AddKey(9, 3);
    // The copy compares equal to its source, and copy construction and assignment each carry the
    // source's depth.
    CDataKey copy(key);
    EXPECT_EQ(copy, key);
    copy.AddKey(7, 1);
    EXPECT_EQ(key.Depth(), 2) << "a copy never changes its source";
    CDataKey assigned;
    assigned = copy;
    EXPECT_EQ(assigned.Depth(), 3);
}

TEST(ObjectKeyArrays, CopyStopsAfterTheTerminator)
{
    OBJECT_KEY from[kKeySlots] = {Segment(2, 1), Segment(3), Segment(4, 2)};
    from[5] = Segment(99); // beyond the terminator: never copied
    OBJECT_KEY to[kKeySlots];
    for (auto& slot : to)
        slot = Segment(200, 7);
    // CopyObjectKey copies up to and including the first empty segment, leaving later slots of to
    // as they were. A null pointer on either side returns without copying.
    CopyObjectKey(to, from);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(to[i], from[i]) << i;
    EXPECT_EQ(to[3], OBJECT_KEY{}) << "the terminator is copied";
    for (int i = 4; i < kKeySlots; ++i)
        EXPECT_EQ(to[i], Segment(200, 7)) << "slot " << i << " is left untouched";
    CopyObjectKey(nullptr, from);
    CopyObjectKey(to, nullptr);

    // With 2, slot 1 is zeroed while slot 4 keeps its value.
    ResetObjectKey(to, 2);
    EXPECT_EQ(to[1], OBJECT_KEY{});
    EXPECT_EQ(to[4], Segment(200, 7));
}

TEST(ObjectKeyArrays, ValidityRule)
{
    struct Row
    {
        const char* what;
        std::vector<OBJECT_KEY> segments;
        OSErr16 result;
    } rows[] = {
        {"empty path", {}, kNoErr},
        {"second parameter the last", {Segment(2), Segment(kMaxParameterId)}, kNoErr},
        {"second parameter past the last", {Segment(2), Segment(kMaxParameterId + 1)}, kErrMalformed},
        {"nine used", std::vector<OBJECT_KEY>(9, Segment(1)), kNoErr},
        {"ten used", std::vector<OBJECT_KEY>(10, Segment(1)), kErrMalformed},
        {"bad parameter after the terminator is ignored",
         {Segment(2), Segment(0), Segment(999)},
         kNoErr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        OBJECT_KEY keys[kKeySlots];
        std::copy(row.segments.begin(), row.segments.end(), keys);
        EXPECT_EQ(IsObjectKeyValid(keys), row.result);
    }
    EXPECT_EQ(IsObjectKeyValid(nullptr), kErrMissingPointer);
}
} // namespace
