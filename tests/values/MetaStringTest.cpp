// Meta strings: converting texts to meta characters and back.
#include "values/MetaString.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
/// A 64-character meta string buffer filled with a marker, to show what a conversion writes.
struct SMarkedBuffer
{
    // The constructor fills every slot with a non-empty marker ('#', key code 1, Shift). Any slot
    // that a conversion does not write stays non-empty and cannot be mistaken for a terminator.
    SMarkedBuffer()
    {
        for (SMetaChar& meta : chars)
            meta = MakeMetaChar('#', 1, kModShift);
    }
    SMetaChar chars[kMetaStringLength];
};

TEST(MetaStringTest, TextsBecomeMetaStringsOfAtMost63Characters)
{
    // Each row pairs a text length with the expected meta length. Every length of 64 or more is
    // cut to 63, which leaves the last of the 64 slots for the terminator.
    const struct
    {
        std::size_t textLength;
        std::size_t metaLength;
    } rows[] = {{0, 0}, {1, 1}, {62, 62}, {63, 63}, {64, 63}, {70, 63}, {300, 63}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.textLength);
        std::string text;
        for (std::size_t i = 0; i < row.textLength; ++i)
            text += static_cast<char>('!' + i % 90);
        SMarkedBuffer meta;
        CharStringIntoMetaString(text.c_str(), meta.chars);
        EXPECT_EQ(MetaStringLength(meta.chars), row.metaLength);
        EXPECT_TRUE(meta.chars[row.metaLength].IsEmpty()) << "a terminator follows";
        // When metaLength is 63, metaLength + 1 is 64 and lies past the buffer, so this check is
        // skipped.
        if (row.metaLength + 1 < kMetaStringLength)
        {
            EXPECT_FALSE(meta.chars[row.metaLength + 1].IsEmpty()) << "nothing more is written";
        }
        for (std::size_t i = 0; i < row.metaLength; ++i)
            ASSERT_EQ(meta.chars[i], MakeMetaChar(static_cast<std::uint8_t>(text[i])));

        char back[kMetaStringLength];
        // Filling with '#' first means the comparison below fails if the conversion leaves out its
        // terminator.
        std::memset(back, '#', sizeof back);
        MetaStringIntoCharString(meta.chars, back);
        // The text comes back only as far as the meta string held it. For example, 70 characters
        // return as the first 63.
        EXPECT_EQ(std::string(back), text.substr(0, row.metaLength));
    }
}

TEST(MetaStringTest, KeyPressesBecomeTheirCharacters)
{
    SMetaChar meta[kMetaStringLength] = {};
    meta[0] = MakeMetaChar('Q', 12, kModCommand | kModShift);
    meta[1] = MakeMetaChar(0xE9, 0, kModOption); // a character above 127
    meta[2] = MakeMetaChar('z');
    char text[kMetaStringLength];
    MetaStringIntoCharString(meta, text);
    // Only the character byte of each meta character survives. Key code 12 and every modifier are
    // dropped.
    EXPECT_EQ(std::string(text), "Q\xE9z");
    // Reading a meta string leaves its source unchanged.
    EXPECT_EQ(meta[0].modifiers, kModCommand | kModShift);
}

TEST(MetaStringTest, EmptyAndMissingStrings)
{
    SMarkedBuffer meta;
    CharStringIntoMetaString("", meta.chars);
    EXPECT_TRUE(meta.chars[0].IsEmpty());
    EXPECT_FALSE(meta.chars[1].IsEmpty());
    CharStringIntoMetaString(nullptr, meta.chars);
    EXPECT_TRUE(meta.chars[0].IsEmpty());
    CharStringIntoMetaString("x", nullptr); // nothing to write into: nothing happens

    char text[4] = "abc";
    MetaStringIntoCharString(meta.chars, text);
    EXPECT_STREQ(text, "");
    std::strcpy(text, "abc");
    MetaStringIntoCharString(nullptr, text);
    EXPECT_STREQ(text, "");
}

TEST(MetaStringTest, AFullUnterminatedStringIsReadNoFurtherThan63)
{
    SMetaChar full[kMetaStringLength];
    for (SMetaChar& meta : full)
        meta = MakeMetaChar('m');
    // The length of an unterminated 64-slot string is 64. The conversion still writes at most 63
    // characters and a terminator, so the text stays inside its 64 bytes.
    EXPECT_EQ(MetaStringLength(full), kMetaStringLength);
    char text[kMetaStringLength];
    MetaStringIntoCharString(full, text);
    EXPECT_EQ(std::strlen(text), 63u);
}

TEST(MetaStringTest, AMetaCharacterIsFourBytesInItsFieldOrder)
{
    // The arguments are the character, the key code and then the modifiers. In memory, the
    // modifiers take the first two bytes, the key code takes byte 2 and the character takes byte
    // 3.
    const SMetaChar meta = MakeMetaChar('a', 0x7A, kModControl);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &meta, sizeof bytes);
    std::uint16_t modifiers = 0;
    std::memcpy(&modifiers, bytes, sizeof modifiers);
    EXPECT_EQ(modifiers, kModControl) << "native byte order";
    EXPECT_EQ(bytes[2], 0x7A);
    EXPECT_EQ(bytes[3], 'a');
}
} // namespace
