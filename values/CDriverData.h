// One driver setting as the pane sees it: its value copies and how they move.
#pragma once

#include "link/CDataKey.h"
#include "link/ResultCodes.h"
#include "values/EBehaviourType.h"
#include "values/EDataType.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBehaviour;

/// A fixed-size setting at one path in the driver. It keeps the value the pane shows and edits
/// (current), the value last read from or written to the driver (driver), the value to go back
/// to (revert) and a scratch buffer for reads, so that it can tell a pending edit from a change
/// made elsewhere. Its behaviour decides when changes reach the driver.
class CDriverData
{
public:
    explicit CDriverData(EDataType type = kTypeDefault);
    virtual ~CDriverData();
    CDriverData(const CDriverData&) = delete;
    CDriverData& operator=(const CDriverData&) = delete;

    /// Takes a copy of the path and the shared behaviour of that type (kErrNoMemory if there is
    /// none) and makes the four value copies, zeroed (kErrNoMemory if they cannot be had). Reads
    /// nothing yet.
    virtual OSErr16 Init(const CDataKey& key, EBehaviourType behaviour);
    /// Copies the current value (ValueSize bytes) to out; returns the last read's result, so a
    /// failed poll shows while the last known value stays.
    virtual OSErr16 GetValue(void* out);
    /// Takes a new current value from value (ValueSize bytes; a string up to its terminator).
    /// Nothing happens when it equals the current one.
    virtual OSErr16 ChangeValue(const void* value);
    /// Goes back to the value of the last read or Apply.
    virtual OSErr16 Revert();
    /// Makes the current value the one to revert to.
    virtual OSErr16 SetRevert();
    /// Takes the driver's default; where the driver has none, re-reads the driver's value.
    virtual OSErr16 Reset();
    virtual OSErr16 Apply();
    /// Writes the current value whether or not it changed.
    virtual OSErr16 ForceApply();
    /// Re-reads the driver's value. changed becomes 1 when viewer has not yet been told of the
    /// current value; a driver-side change replaces the current value unless an edit is pending.
    virtual OSErr16 CheckForUpdate(std::int8_t& changed, const void* viewer);

    /// Reads the driver's value into the read buffer.
    OSErr16 ReadFromDriver();
    /// Reads the driver's default into the read buffer.
    OSErr16 ReadDefaultFromDriver();
    /// Copies the current value into the read buffer.
    OSErr16 GetCurrentData();
    /// The first read: the driver's value becomes the current, driver and revert value.
    OSErr16 SetCurrentData();
    /// Sends the current value when forced, when the item always writes, or when it differs from
    /// what the driver was last known to hold. Either way the driver is then taken to hold it.
    OSErr16 WriteToDriver(bool force);

    EDataType DataType() const { return mDataType; }
    std::uint32_t ValueSize() const { return mValueSize; }
    bool AlwaysWrites() const { return mAlwaysWrite != 0; }
    bool IsInitialized() const { return mInitialized != 0; }
    OSErr16 LastStatus() const { return mLastStatus; }
    const CDataKey& Key() const { return mKey; }
    CBehaviour* Behaviour() const { return mpBehaviour; }
    const std::uint8_t* CurrentValue() const { return mpCurrentValue.get(); }
    const std::uint8_t* DriverValue() const { return mpDriverValue.get(); }
    const std::uint8_t* RevertValue() const { return mpRevertValue.get(); }
    std::size_t ViewerCount() const { return mViewers.size(); }

    /// Bytes compared when value is compared with another copy: the used length plus terminator
    /// for meta and flat strings, the whole value otherwise; never more than ValueSize.
    std::uint32_t ComparedLength(const std::uint8_t* value) const;

protected:
    CDriverData(EDataType type, std::uint8_t alwaysWrite);
    /// For derived items whose value size follows from their components.
    void SetValueSize(std::uint32_t size) { mValueSize = size; }
    /// Performs the first read unless the item already has a value.
    OSErr16 ReadIfNeeded();

private:
    bool SameValue(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t length) const;
    void TakeCurrentValue(const std::uint8_t* value);
    void CopyValue(std::uint8_t* to, const std::uint8_t* from) const;
    void AddViewer(const void* viewer);
    bool KnowsViewer(const void* viewer) const;

    EDataType mDataType;
    std::uint32_t mValueSize;
    std::uint8_t mAlwaysWrite = 0;
    CDataKey mKey;
    std::unique_ptr<std::uint8_t[]> mpCurrentValue;
    std::unique_ptr<std::uint8_t[]> mpDriverValue;
    std::unique_ptr<std::uint8_t[]> mpRevertValue;
    std::unique_ptr<std::uint8_t[]> mpReadBuffer;
    std::uint8_t mInitialized = 0;
    CBehaviour* mpBehaviour = nullptr;
    OSErr16 mLastStatus = kNoErr;
    std::vector<const void*> mViewers;
};
