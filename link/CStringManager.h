// Localized texts for the portable code.
#pragma once

#include "link/ResultCodes.h"

#include <cstddef>
#include <cstdint>

/// Gives texts by table name (as a rule a view ID in decimal) and index. One process-wide
/// instance, made through the object factory.
class CStringManager
{
public:
    /// Every output buffer holds this many bytes; texts are at most 255 bytes and terminated.
    static constexpr std::size_t kStringBufferSize = 256;

    virtual ~CStringManager();

    virtual OSErr16 Init();
    /// Copies text index of table into out (256 bytes); non-zero when there is none.
    virtual OSErr16 GetStringCopy(const char* table, unsigned short index, char* out) = 0;
    /// Copies text index of table into out as GetStringCopy does, but answers kErrNotFound,
    /// with out emptied, where the tables have no such text: a string manager that gives a
    /// missing text as its key ("2100:70") gives it as none here, so that the caller's
    /// fallback applies rather than the key showing.
    OSErr16 GetStringCopyIfAny(const char* table, unsigned short index, char* out);
    /// The name of the key of a 4-byte keystroke meta character. The base form knows backspace
    /// and the two brackets, and gives the general index 7 for every other key; an empty meta
    /// character writes nothing and returns 0.
    virtual OSErr16 GetStringCopyForMetachar(const char* metaChar, const char* table, char* out);

    /// The key number of a 4-byte meta character: its modifiers in the high 16 bits, and the
    /// character (sign-extended) or, when that is 0, the key code shifted left by 8.
    static std::uint32_t MetacharKey(const char* metaChar);

    static CStringManager* Instance();
    static void DisposeInstance();

private:
    static CStringManager* sInstance;
};
