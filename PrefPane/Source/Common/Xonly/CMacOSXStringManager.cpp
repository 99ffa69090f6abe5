// The string manager of this platform: texts from the pane bundle's localized tables.
#include "PrefPane/Source/Common/Xonly/CMacOSXStringManager.h"

#include "PrefPane/Source/Common/Xonly/CMacOSXEventTranslator.h"

#include <cstdio>
#include <cstring>

namespace
{
/// The longest text GetStringCopy writes, before its terminating zero.
constexpr std::size_t kMaxTextBytes = CStringManager::kStringBufferSize - 1;

/// The length of the longest prefix of the UTF-8 text that ends at a character boundary and
/// has at most limit bytes.
std::size_t WholeCharactersWithin(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t end = limit;
    // Back up over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

constexpr std::uint32_t kCommand = 16u << 16;

/// Keystrokes with names of their own, and the index of each name.
constexpr struct
{
    std::uint32_t key;
    unsigned short index;
} kMetacharIndexes[] = {
    {0x6500, 25},         {0x6D00, 26},         {0x6700, 27},         {0x6F00, 28},
    {kCommand | ']', 8},  {kCommand | '[', 9},  {kCommand | 'n', 10}, {kCommand | 'o', 11},
    {kCommand | 'w', 12}, {kCommand | 's', 13}, {kCommand | 'p', 14}, {kCommand | 'q', 15},
    {kCommand | 'x', 16}, {kCommand | 'c', 17}, {kCommand | 'v', 18}, {kCommand | 'z', 19},
    {kCommand | 'r', 21}, {kCommand | '.', 22},
};
} // namespace

const CBundle* CMacOSXStringManager::Bundle()
{
    if (!mBundleSought)
    {
        mBundleSought = true;
        mBundle = CBundle::FindByIdentifier(kConsumerControlPanelBundleIdentifier);
    }
    return mBundle ? &*mBundle : nullptr;
}

std::string CMacOSXStringManager::GetCFString(std::string_view key)
{
    const CBundle* bundle = Bundle();
    if (bundle == nullptr)
        return std::string(key);
    // A default text that is the key itself counts as missing: the device table is asked then.
    if (std::optional<std::string> text = bundle->LocalizedString(key, kDefaultTable);
        text && *text != key)
        return std::move(*text);
    if (std::optional<std::string> text = bundle->LocalizedString(key, kDevicesTable))
        return std::move(*text);
    return std::string(key);
}

std::optional<std::string> CMacOSXStringManager::GetCFString(const char* table,
                                                             unsigned short index)
{
    if (table == nullptr)
        return std::nullopt;
    std::string key = table;
    key += ':';
    key += std::to_string(index);
    return GetCFString(key);
}

OSErr16 CMacOSXStringManager::GetStringCopy(const char* table, unsigned short index, char* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    const std::optional<std::string> text = GetCFString(table, index);
    if (!text)
        return kErrNotFound;
    // Texts are valid UTF-8 already, so every character converts; only an empty text, or one
    // that starts with a zero character, leaves nothing to copy.
    const std::size_t length = WholeCharactersWithin(*text, kMaxTextBytes);
    if (length == 0 || (*text)[0] == '\0')
        return kErrMalformed;
    std::memcpy(out, text->data(), length);
    out[length] = '\0';
    return kNoErr;
}

std::optional<unsigned short> CMacOSXStringManager::MetacharIndex(std::uint32_t key)
{
    for (const auto& entry : kMetacharIndexes)
        if (entry.key == key)
            return entry.index;
    return std::nullopt;
}

OSErr16 CMacOSXStringManager::GetStringCopyForMetachar(const char* metaChar, const char* table,
                                                       char* out)
{
    if (metaChar == nullptr)
        return kErrMissingPointer;
    if (const std::optional<unsigned short> index = MetacharIndex(MetacharKey(metaChar)))
        return GetStringCopy(table, *index, out);
    return CStringManager::GetStringCopyForMetachar(metaChar, table, out);
}

CMacOSXStringManager* CMacOSXStringManager::Instance()
{
    return dynamic_cast<CMacOSXStringManager*>(CStringManager::Instance());
}
