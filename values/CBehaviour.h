// The shared strategies that decide when a driver data item talks to the driver.
#pragma once

#include "link/ResultCodes.h"
#include "values/EBehaviourType.h"

class CDriverData;

/// How an item reaches the driver: written at once, on Apply, or never. One stateless
/// instance of each kind serves every item of the process.
class CBehaviour
{
public:
    virtual ~CBehaviour();

    /// After the item's current value changed by an edit, Revert or Reset.
    virtual OSErr16 ChangeValue(CDriverData& item) = 0;
    virtual OSErr16 Revert(CDriverData& item) = 0;
    virtual OSErr16 Reset(CDriverData& item) = 0;
    virtual OSErr16 Apply(CDriverData& item) = 0;
    /// Reads the driver's value into the item's read buffer.
    virtual OSErr16 GetValue(CDriverData& item) = 0;
    /// Reads the driver's default into the item's read buffer.
    virtual OSErr16 GetDefaultData(CDriverData& item) = 0;

    /// The process-wide behaviour of that type, made on first use; none for an unknown type or
    /// when it cannot be made.
    static CBehaviour* Instance(EBehaviourType type);
    /// Destroys the behaviour of that type, if any.
    static void DisposeInstance(EBehaviourType type);

private:
    static CBehaviour* sInstances[kBehaviourTypeCount];
};
