// CString: flat and meta strings and their editing; the CKolvoObject base.
#include "link/CEventPacket.h"
#include "model/CString.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
/// The characters of the meta string in use, as text.
std::string Text(const CString& string)
{
    // kTextBytes is the buffer size GetString is given.
    char out[CString::kTextBytes];
    EXPECT_EQ(string.GetString(out), kNoErr);
    return out;
}

CString MetaFrom(const char* text)
{
    CString string;
    // Writing at position 0 replaces the whole meta string with plain characters.
    EXPECT_EQ(string.SetMetaString(text, 0), kNoErr);
    return string;
}

std::string Repeat(char c, std::size_t count)
{
    return std::string(count, c);
}

TEST(StringTest, InitEmptiesTheString)
{
    CString string = MetaFrom("abc");
    EXPECT_EQ(string.Init(), kNoErr);
    EXPECT_EQ(string.MetaLength(), 0);
    EXPECT_EQ(Text(string), "");
    EXPECT_EQ(string.GetFlatLength(), 0);
    EXPECT_EQ(string.AccessFirstChar(), nullptr);
    EXPECT_EQ(string.AccessLastChar(), nullptr);
}

// The rows show one meta character per started group of four flat characters: 3 and 4 give 1, and
// 5 gives 2. For 259, that rule would give 65, and the meta length is held at 64.
TEST(StringTest, FlatStringsKeepAtMost259CharactersAndCountTheirMetaLength)
{
    const struct
    {
        std::string text;
        std::uint16_t flatLength;
        std::uint16_t metaLength;
    } rows[] = {
        {"", 0, 0},
        {"abc", 3, 1},
        {"abcd", 4, 1},
        {"abcde", 5, 2},
        {Repeat('x', 259), 259, 64},
        {Repeat('y', 400), 259, 64},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text.size());
        CString string = MetaFrom("previous text that must go");
        EXPECT_EQ(string.SetFlatString(row.text.c_str()), kNoErr);
        EXPECT_EQ(string.GetFlatLength(), row.flatLength);
        EXPECT_EQ(string.MetaLength(), row.metaLength);
        char out[CString::kTextBytes];
        // The '#' fill means an output that was left unterminated would show up in the comparison.
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(string.GetFlatString(out), kNoErr);
        EXPECT_EQ(std::string(out), row.text.substr(0, row.flatLength));
    }
    CString string = MetaFrom("abc");
    // A null flat string empties the string and is not an error. A null output buffer is refused.
    EXPECT_EQ(string.SetFlatString(nullptr), kNoErr);
    EXPECT_EQ(string.GetFlatLength(), 0);
    EXPECT_EQ(string.GetFlatString(nullptr), kErrMissingPointer);
}

TEST(StringTest, SettingOneMetaCharacterEndsTheStringAfterIt)
{
    CString string = MetaFrom("abcdef");
    // The four-argument form writes one character at position 2 and ends the string right after
    // it: "abcdef" becomes "abZ".
    EXPECT_EQ(string.SetMetaString('Z', 12, kModCommand, 2), kNoErr);
    EXPECT_EQ(string.MetaLength(), 3);
    EXPECT_EQ(Text(string), "abZ");
    EXPECT_EQ(string.MetaString()[2], MakeMetaChar('Z', 12, kModCommand));
    EXPECT_TRUE(string.MetaString()[3].IsEmpty());

    // The three-argument form stores 0 as the second value, as the comparison with MakeMetaChar
    // shows.
    EXPECT_EQ(string.SetMetaString('q', kModShift, 3), kNoErr);
    EXPECT_EQ(string.MetaString()[3], MakeMetaChar('q', 0, kModShift));

    // Position 63 is the last one allowed, and writing there makes the length 64.
    EXPECT_EQ(string.SetMetaString('!', 0, 0, 63), kNoErr);
    EXPECT_EQ(string.MetaLength(), 64);
    for (const std::uint16_t position : {64, 65535})
    {
        SCOPED_TRACE(position);
        // Positions 64 and above are refused by both forms and leave the length unchanged.
        EXPECT_EQ(string.SetMetaString('!', 0, 0, position), kErrBadRequest);
        EXPECT_EQ(string.SetMetaString('!', 0, position), kErrBadRequest);
        EXPECT_EQ(string.MetaLength(), 64);
    }
}

TEST(StringTest, TextsAreWrittenAsPlainMetaCharactersUpTo64)
{
    const struct
    {
        const char* name;
        const char* start;
        std::string text;
        std::uint16_t position;
        OSErr16 expected;
        std::string after;
        std::uint16_t metaLength;
    } rows[] = {
        {"at the start", "old", "abc", 0, kNoErr, "abc", 3},
        {"after a prefix", "prefix", "XY", 3, kNoErr, "preXY", 5},
        {"ten characters at 60", "", "0123456789", 60, kErrBadRequest, "", 64},
        {"exactly to the end", "", Repeat('e', 4), 60, kNoErr, "", 64},
        {"empty at 64", "", "", 64, kNoErr, "", 64},
        {"past 64", "keep", "a", 65, kErrBadRequest, "keep", 4},
        {"far past 64", "keep", "a", 65535, kErrBadRequest, "keep", 4},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CString string = MetaFrom(row.start);
        EXPECT_EQ(string.SetMetaString(row.text.c_str(), row.position), row.expected);
        EXPECT_EQ(string.MetaLength(), row.metaLength);
        // Text is compared only for rows that write below 60. The other rows are checked by meta
        // length alone.
        if (row.position < 60)
        {
            EXPECT_EQ(Text(string), row.after);
        }
    }

    CString string;
    ASSERT_EQ(string.SetMetaString("0123456789", 60), kErrBadRequest);
    EXPECT_EQ(string.MetaString()[60], MakeMetaChar('0'));
    EXPECT_EQ(string.MetaString()[63], MakeMetaChar('3'));
    EXPECT_EQ(string.SetMetaString(static_cast<const char*>(nullptr), 0), kErrMissingPointer);
}

TEST(StringTest, MetaStringsAreCopiedUpToTheirTerminatorAndTo64)
{
    SMetaChar source[kMetaStringLength] = {};
    source[0] = MakeMetaChar('x', 7, kModControl);
    source[1] = MakeMetaChar('y');
    CString string = MetaFrom("abcdef");
    // The copy stops at the source's first empty terminator, so "ab" stays in front of the two new
    // characters.
    EXPECT_EQ(string.SetMetaString(source, 2), kNoErr);
    EXPECT_EQ(Text(string), "abxy");
    EXPECT_EQ(string.MetaString()[2], source[0]);

    SMetaChar full[kMetaStringLength];
    for (SMetaChar& meta : full)
        meta = MakeMetaChar('f');
    // A source with no terminator is copied until the string is full at 64.
    EXPECT_EQ(string.SetMetaString(full, 10), kNoErr);
    EXPECT_EQ(string.MetaLength(), 64);
    EXPECT_EQ(string.MetaString()[10], MakeMetaChar('f'));
    EXPECT_EQ(string.MetaString()[63], MakeMetaChar('f'));

    // Copying a non-empty source at 64 is refused, although the empty text at 64 above was
    // accepted.
    EXPECT_EQ(string.SetMetaString(full, 64), kErrBadRequest);
    EXPECT_EQ(string.SetMetaString(static_cast<const SMetaChar*>(nullptr), 0), kErrMissingPointer);

    CString self = MetaFrom("abc");
    // Copying a string into itself at 1 gives "aabc", so the source is not read through the
    // characters already overwritten.
    EXPECT_EQ(self.SetMetaString(self.MetaString(), 1), kNoErr) << "a string copied into itself";
    EXPECT_EQ(Text(self), "aabc");
}

TEST(StringTest, InsertingNeedsRoomForOneMore)
{
    CString sixtyTwo = MetaFrom(Repeat('a', 62).c_str());
    // A string of 62 can take one more character, reaching 63. A string of 63 refuses the insert,
    // so inserting never fills all 64 places.
    EXPECT_EQ(sixtyTwo.InsertMetaChar(MakeMetaChar('b'), 0), kNoErr);
    EXPECT_EQ(sixtyTwo.MetaLength(), 63);
    EXPECT_EQ(Text(sixtyTwo), "b" + Repeat('a', 62));

    CString sixtyThree = MetaFrom(Repeat('a', 63).c_str());
    EXPECT_EQ(sixtyThree.InsertMetaChar(MakeMetaChar('b'), 0), kErrBadRequest);
    EXPECT_EQ(Text(sixtyThree), Repeat('a', 63)) << "nothing changes";
}

TEST(StringTest, InsertAndRemoveAtPositions)
{
    const struct
    {
        const char* name;
        bool insert;
        std::uint16_t position;
        const char* after;
    } rows[] = {
        {"insert at the start", true, 0, "Xabc"},
        {"insert in the middle", true, 2, "abXc"},
        {"insert at the end", true, 3, "abcX"},
        {"insert past the end appends", true, 40, "abcX"},
        {"insert at 65535 appends", true, 65535, "abcX"},
        {"remove the first", false, 0, "bc"},
        {"remove the middle", false, 1, "ac"},
        {"remove at 65535 takes the last", false, 65535, "ab"},
        {"remove past the end takes the last", false, 9, "ab"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CString string = MetaFrom("abc");
        if (row.insert)
            EXPECT_EQ(string.InsertMetaChar(MakeMetaChar('X'), row.position), kNoErr);
        else
            EXPECT_EQ(string.RemoveMetaChar(row.position), kNoErr);
        EXPECT_EQ(Text(string), row.after);
        EXPECT_EQ(string.MetaLength(), std::strlen(row.after));
        // After every edit, the place just after the last character must be the empty terminator.
        EXPECT_TRUE(string.MetaString()[string.MetaLength()].IsEmpty()) << "terminated";
    }

    CString empty;
    // Removing from an empty string succeeds and changes nothing.
    EXPECT_EQ(empty.RemoveMetaChar(65535), kNoErr);
    EXPECT_EQ(empty.MetaLength(), 0);
    CString one = MetaFrom("a");
    // Inserting a reference to the string's own first character still inserts the original 'a'.
    EXPECT_EQ(one.InsertMetaChar(*one.AccessFirstChar(), 0), kNoErr) << "its own character";
    EXPECT_EQ(Text(one), "aa");
}

TEST(StringTest, RemovingFromTheEnds)
{
    CString string = MetaFrom("abc");
    SMetaChar first;
    // RemoveFirstChar hands back the character it removed and shifts the rest down.
    EXPECT_EQ(string.RemoveFirstChar(first), kNoErr);
    EXPECT_EQ(first, MakeMetaChar('a'));
    EXPECT_EQ(Text(string), "bc");
    EXPECT_EQ(string.AccessFirstChar()->character, 'b');
    EXPECT_EQ(string.AccessLastChar()->character, 'c');
    EXPECT_EQ(string.RemoveLastChar(), kNoErr);
    EXPECT_EQ(Text(string), "b");
    EXPECT_TRUE(string.MetaString()[1].IsEmpty());
    EXPECT_EQ(string.RemoveLastChar(), kNoErr);
    // Removing the last character of an empty string also succeeds.
    EXPECT_EQ(string.RemoveLastChar(), kNoErr);
    EXPECT_EQ(string.MetaLength(), 0);

    first = MakeMetaChar('?');
    EXPECT_EQ(string.RemoveFirstChar(first), kNoErr);
    // On an empty string, the terminator is handed back and the call still reports success.
    EXPECT_TRUE(first.IsEmpty()) << "an empty string hands out its terminator";
    EXPECT_EQ(string.MetaLength(), 0);
}

TEST(StringTest, AFullMetaStringFitsA256ByteBuffer)
{
    CString string = MetaFrom(Repeat('m', 64).c_str());
    ASSERT_EQ(string.MetaLength(), 64);
    // kMetaStringLength elements fill exactly 256 bytes. This leaves no room for a terminator
    // after 64 characters, yet the string must still fit.
    auto out = std::make_unique<SMetaChar[]>(kMetaStringLength); // exactly 256 bytes
    EXPECT_EQ(string.GetMetaString(out.get()), kNoErr);
    EXPECT_EQ(out[63], MakeMetaChar('m'));
    // GetMetaLength stops at 64 even when no terminator follows.
    EXPECT_EQ(CString::GetMetaLength(out.get()), 64);

    CString shorter = MetaFrom("hi");
    EXPECT_EQ(shorter.GetMetaString(out.get()), kNoErr);
    EXPECT_EQ(CString::GetMetaLength(out.get()), 2);
    EXPECT_EQ(shorter.GetMetaString(nullptr), kErrMissingPointer);
    // GetMetaLength gives 0 for a null buffer, where GetMetaString returns an error.
    EXPECT_EQ(CString::GetMetaLength(nullptr), 0);
}

TEST(StringTest, TheStringKeepsNoPreferences)
{
    CString string;
    // The calls without arguments are unsupported, while the named forms below succeed without
    // doing anything the test can see.
    EXPECT_EQ(string.ReadPreferences(), kErrNotSupported);
    EXPECT_EQ(string.SavePreferences(), kErrNotSupported);
    EXPECT_EQ(string.ReadPreferences("name", true), kNoErr);
    EXPECT_EQ(string.SavePreferences("name"), kNoErr);
}

TEST(KolvoObjectTest, TheBaseSupportsNothingAndLinksBothWays)
{
    CKolvoObject object;
    CKolvoObject previous;
    CKolvoObject next;
    EXPECT_EQ(object.PrevObject(), nullptr);
    EXPECT_EQ(object.NextObject(), nullptr);
    // The links are stored exactly as given, in both directions.
    object.SetPrevObject(&previous);
    object.SetNextObject(&next);
    EXPECT_EQ(object.PrevObject(), &previous);
    EXPECT_EQ(object.NextObject(), &next);

    int parameter = 0;
    EXPECT_EQ(object.ReadPreferences(), kErrNotSupported);
    EXPECT_EQ(object.SavePreferences(), kErrNotSupported);
    EXPECT_EQ(object.GetParameter(&parameter), kErrNotSupported);
    EXPECT_EQ(object.SetParameter(&parameter), kErrNotSupported);
    EXPECT_EQ(object.ProcessCurrentTagList(nullptr), kErrNotSupported);
    CEventPacket packet;
    // ProcessEvent reports that it is unsupported through its return value and also through the
    // packet's status.
    EXPECT_EQ(object.ProcessEvent(&packet), kErrNotSupported);
    EXPECT_EQ(packet.status, kErrNotSupported);
    EXPECT_EQ(object.ProcessEvent(nullptr), kErrNotSupported);
}
} // namespace
