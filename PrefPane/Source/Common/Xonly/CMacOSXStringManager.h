// The string manager of this platform: texts from the pane bundle's localized tables.
#pragma once

#include "link/CStringManager.h"
#include "platform/bundle/CBundle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Finds texts in the pane bundle's string tables for the user's language: the default table
/// "Localizable" first, then "Devices". Portable code asks by table name and index and gets
/// UTF-8 bytes; the window layer asks by key. A text in neither table comes back as its key.
class CMacOSXStringManager : public CStringManager
{
public:
    /// The default table, and the table of device-specific texts searched after it.
    static constexpr std::string_view kDefaultTable = "Localizable";
    static constexpr std::string_view kDevicesTable = "Devices";

    OSErr16 GetStringCopy(const char* table, unsigned short index, char* out) override;
    /// Names the common keystrokes (F9 to F12 and the usual Command shortcuts) with texts of
    /// their own; every other keystroke is named as the base form does.
    OSErr16 GetStringCopyForMetachar(const char* metaChar, const char* table, char* out) override;

    /// The text of key, or key itself when neither table has it.
    std::string GetCFString(std::string_view key);
    /// The text of the key "table:index"; none when there is no table name to make it from.
    std::optional<std::string> GetCFString(const char* table, unsigned short index);

    /// The text index for key number key in the keystroke tables; none when the base form's
    /// choice applies.
    static std::optional<unsigned short> MetacharIndex(std::uint32_t key);

    /// The string manager instance if it is of this class.
    static CMacOSXStringManager* Instance();

private:
    /// The pane bundle, found by its identifier on first use.
    const CBundle* Bundle();

    std::optional<CBundle> mBundle;
    bool mBundleSought = false;
};
