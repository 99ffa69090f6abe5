// The driver's version as text.
#pragma once

#include "views/CItemView.h"

/// Shows a five-byte version as "major.minor.bugfix", the stage ("a" development, "ß" beta,
/// "-" release) and the build: 6.1.2-5. When the version cannot be read it stays shown and says
/// why instead: that the driver does not run (no driver answered) or that its version is not
/// known. Read only: set, revert and reset change nothing.
class CDriverVersionView : public CItemView
{
public:
    /// The texts of a version that cannot be read, in the string table "1101".
    static constexpr const char* kTable = "1101";
    enum : unsigned short
    {
        kTextNotRunning = 1,
        kTextUnknown = 2,
    };

    CDriverVersionView(EViewID viewID, EDriverDataItem dataItem, EDataType dataType);

    OSErr16 EventHandler(SEvent* event) override;
    /// A new link shows its first poll's text, whatever the last link showed.
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;

    /// The text of a version (at most 255 bytes and the terminator) into out.
    static void FormatVersion(const std::uint8_t version[5], char* out, std::size_t size);

private:
    /// What the view shows for a read that failed with result: the text of the table above.
    static void FailureText(OSErr16 result, char* out);

    /// The result of the last poll was a failure: its text is shown.
    bool mShowsFailure = false;
};
