// A tool's display name: the driver's name, or the default name of the tool's type.
#pragma once

#include "values/CDerivedData.h"

/// Presents a tool's name as a flat string (256 bytes): the name the driver stores when it has
/// one, otherwise the name of the tool's type from the pane's string table "2102". Edits, Apply,
/// Reset and Revert reach the driver's name; the tool type is only read.
class CCorrelatedTransNameData : public CDerivedData
{
public:
    /// The string table of the default tool names, indexed by tool type.
    static constexpr const char* kToolNameTable = "2102";
    /// The tool type taken when the type cannot be read.
    static constexpr std::uint16_t kUnknownToolType = 76;

    CCorrelatedTransNameData();
    using CDerivedData::Init;

    /// name: the flat-string name item; toolType: the 16-bit tool type item. kErrMissingComponent
    /// when one is missing or of another size.
    virtual OSErr16 Init(CDriverData* name, CDriverData* toolType);

    /// The driver's name and its read's result when it is not empty; otherwise the type's
    /// default name and the result of reading the type.
    OSErr16 GetValue(void* out) override;
    /// Changes the driver's name; the name item's result.
    OSErr16 ChangeValue(const void* value) override;
    /// Polls the name, then the tool type, for viewer: the first failure; a change in either is
    /// a change.
    OSErr16 CheckForUpdate(std::int8_t& changed, const void* viewer) override;
};
