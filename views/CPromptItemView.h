// A read-only number shown as text.
#pragma once

#include "views/CItemView.h"

#include <cstdint>

enum EPromptDisplayStyle : std::uint32_t
{
    kPromptUnsigned = 0, ///< unsigned decimal
    kPromptSigned = 1,   ///< signed decimal
    kPromptHex = 2,      ///< lower-case hexadecimal after "0x"
};

/// Answers a get value with its one-, two- or four-byte number as text (into a buffer of at
/// least 32 bytes), padded with zeros in front to a minimum number of characters (after "0x",
/// and in front of a minus sign). The user cannot change it.
class CPromptItemView : public CItemView
{
public:
    /// The buffer of a get value holds this many bytes; the text and its terminator fit.
    static constexpr std::size_t kTextBufferSize = 32;

    using CItemView::CItemView;

    OSErr16 EventHandler(SEvent* event) override;

    EPromptDisplayStyle GetDisplayStyle() const { return mDisplayStyle; }
    /// 65535 for a style above 2, which is not stored.
    OSErr16 SetDisplayStyle(EPromptDisplayStyle style);
    std::uint32_t GetMinDisplayCharacters() const { return mMinDisplayCharacters; }
    void SetMinDisplayCharacters(std::uint32_t count) { mMinDisplayCharacters = count; }

    /// The text of value in a style with at least minimum characters (at most 31).
    static void FormatNumber(std::uint32_t unsignedValue, std::int32_t signedValue,
                             EPromptDisplayStyle style, std::uint32_t minimum,
                             char out[kTextBufferSize]);

private:
    EPromptDisplayStyle mDisplayStyle = kPromptUnsigned;
    std::uint32_t mMinDisplayCharacters = 0;
};

/// Writes value as text: hexadecimal for radix 16, octal for 8, decimal for every other radix,
/// with the terminator. buffer must hold the text (12 bytes hold any value).
char* itoa(std::int32_t value, char* buffer, int radix);
