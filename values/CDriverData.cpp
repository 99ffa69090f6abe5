// Driver data items: the first read, edits, reverts, resets, writes and polling.
#include "values/CDriverData.h"

#include "values/CBehaviour.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr std::uint32_t kMetaCharBytes = 4;

/// Leading meta characters (4-byte groups) that are not all zero within size bytes.
std::uint32_t UsedMetaChars(const std::uint8_t* value, std::uint32_t size)
{
    std::uint32_t count = 0;
    for (std::uint32_t at = 0; at + kMetaCharBytes <= size; at += kMetaCharBytes, ++count)
        if ((value[at] | value[at + 1] | value[at + 2] | value[at + 3]) == 0)
            break;
    return count;
}

std::unique_ptr<std::uint8_t[]> MakeValue(std::uint32_t size)
{
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]());
}
} // namespace

CDriverData::CDriverData(EDataType type) : CDriverData(type, 0) {}

CDriverData::CDriverData(EDataType type, std::uint8_t alwaysWrite)
    : mDataType(type), mValueSize(DataTypeSize(type)), mAlwaysWrite(alwaysWrite)
{
}

CDriverData::~CDriverData() = default;

OSErr16 CDriverData::Init(const CDataKey& key, EBehaviourType behaviour)
{
    if (&key != &mKey)
        mKey = key;
    mInitialized = 0;
    mLastStatus = kNoErr;
    mViewers.clear();
    mpBehaviour = CBehaviour::Instance(behaviour);
    if (mpBehaviour == nullptr)
        return kErrNoMemory;
    mpCurrentValue = MakeValue(mValueSize);
    mpDriverValue = MakeValue(mValueSize);
    mpRevertValue = MakeValue(mValueSize);
    mpReadBuffer = MakeValue(mValueSize);
    if (!mpCurrentValue || !mpDriverValue || !mpRevertValue || !mpReadBuffer)
    {
        // Without its buffers the item must not act at all: forget the behaviour too.
        mpBehaviour = nullptr;
        return kErrNoMemory;
    }
    return kNoErr;
}

std::uint32_t CDriverData::ComparedLength(const std::uint8_t* value) const
{
    switch (mDataType)
    {
    case kTypeMetaString:
        // The used characters and the terminator; a full string of 64 has no terminator.
        return std::min(kMetaCharBytes * UsedMetaChars(value, mValueSize) + kMetaCharBytes,
                        mValueSize);
    case kTypeFlatString:
        return std::min(static_cast<std::uint32_t>(
                            ::strnlen(reinterpret_cast<const char*>(value), mValueSize)) +
                            1,
                        mValueSize);
    default:
        return mValueSize;
    }
}

bool CDriverData::SameValue(const std::uint8_t* a, const std::uint8_t* b,
                            std::uint32_t length) const
{
    return length == 0 || std::memcmp(a, b, length) == 0;
}

void CDriverData::CopyValue(std::uint8_t* to, const std::uint8_t* from) const
{
    if (mValueSize != 0)
        std::memcpy(to, from, mValueSize);
}

void CDriverData::TakeCurrentValue(const std::uint8_t* value)
{
    // A string is taken up to its terminator and the rest cleared: the caller's buffer may end
    // there, and the bytes after it have no meaning that should reach the driver. A flat string
    // always keeps its final NUL.
    std::uint32_t length = mValueSize;
    if (mDataType == kTypeMetaString)
        length = ComparedLength(value);
    else if (mDataType == kTypeFlatString && mValueSize != 0)
        length = static_cast<std::uint32_t>(
            ::strnlen(reinterpret_cast<const char*>(value), mValueSize - 1));
    if (length != 0)
        std::memcpy(mpCurrentValue.get(), value, length);
    std::fill(mpCurrentValue.get() + length, mpCurrentValue.get() + mValueSize, 0);
}

bool CDriverData::KnowsViewer(const void* viewer) const
{
    return std::find(mViewers.begin(), mViewers.end(), viewer) != mViewers.end();
}

void CDriverData::AddViewer(const void* viewer)
{
    mViewers.push_back(viewer);
}

OSErr16 CDriverData::ReadFromDriver()
{
    return mKey.Execute(kCmdGet, static_cast<std::uint16_t>(mValueSize), mpReadBuffer.get());
}

OSErr16 CDriverData::ReadDefaultFromDriver()
{
    return mKey.Execute(kCmdGetDefault, static_cast<std::uint16_t>(mValueSize), mpReadBuffer.get());
}

OSErr16 CDriverData::GetCurrentData()
{
    CopyValue(mpReadBuffer.get(), mpCurrentValue.get());
    return kNoErr;
}

OSErr16 CDriverData::SetCurrentData()
{
    if (mpBehaviour == nullptr)
        return kErrBadRequest; // never initialised: there is nothing to read into
    mLastStatus = mpBehaviour->GetValue(*this);
    if (mLastStatus != kNoErr)
        return mLastStatus;
    CopyValue(mpDriverValue.get(), mpReadBuffer.get());
    CopyValue(mpRevertValue.get(), mpReadBuffer.get());
    CopyValue(mpCurrentValue.get(), mpReadBuffer.get());
    mInitialized = 1;
    return kNoErr;
}

OSErr16 CDriverData::ReadIfNeeded()
{
    return IsInitialized() ? OSErr16{kNoErr} : SetCurrentData();
}

OSErr16 CDriverData::WriteToDriver(bool force)
{
    if (mpBehaviour == nullptr)
        return kErrBadRequest;
    if (!force && mAlwaysWrite == 0 &&
        SameValue(mpCurrentValue.get(), mpDriverValue.get(), ComparedLength(mpDriverValue.get())))
        return kNoErr;
    const OSErr16 result =
        mKey.Execute(kCmdSet, static_cast<std::uint16_t>(mValueSize), mpCurrentValue.get());
    // Even a failed write counts as sent, so a later plain write does not repeat it; the next
    // poll brings back what the driver really holds.
    CopyValue(mpDriverValue.get(), mpCurrentValue.get());
    return result;
}

OSErr16 CDriverData::GetValue(void* out)
{
    if (const OSErr16 err = ReadIfNeeded(); err != kNoErr)
        return err;
    if (out == nullptr)
        return kErrMissingPointer;
    CopyValue(static_cast<std::uint8_t*>(out), mpCurrentValue.get());
    return mLastStatus;
}

OSErr16 CDriverData::ChangeValue(const void* value)
{
    if (const OSErr16 err = ReadIfNeeded(); err != kNoErr)
        return err;
    if (value == nullptr)
        return kErrMissingPointer;
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    if (SameValue(mpCurrentValue.get(), bytes, ComparedLength(bytes)))
        return kNoErr;
    TakeCurrentValue(bytes);
    mViewers.clear();
    return mpBehaviour->ChangeValue(*this);
}

OSErr16 CDriverData::Revert()
{
    if (!IsInitialized())
        return kNoErr;
    if (SameValue(mpCurrentValue.get(), mpRevertValue.get(), ComparedLength(mpRevertValue.get())))
        return kNoErr;
    CopyValue(mpCurrentValue.get(), mpRevertValue.get());
    mViewers.clear();
    return mpBehaviour->Revert(*this);
}

OSErr16 CDriverData::SetRevert()
{
    if (const OSErr16 err = ReadIfNeeded(); err != kNoErr)
        return err;
    CopyValue(mpRevertValue.get(), mpCurrentValue.get());
    return kNoErr;
}

OSErr16 CDriverData::Reset()
{
    if (const OSErr16 err = ReadIfNeeded(); err != kNoErr)
        return err;
    const OSErr16 err = mpBehaviour->GetDefaultData(*this);
    if (err == kErrNotSupported || err == kErrNotFound)
        return SetCurrentData(); // the driver has no default for this value
    if (err != kNoErr)
        return err;
    if (SameValue(mpCurrentValue.get(), mpReadBuffer.get(), ComparedLength(mpReadBuffer.get())))
        return kNoErr;
    CopyValue(mpCurrentValue.get(), mpReadBuffer.get());
    mViewers.clear();
    return mpBehaviour->Reset(*this);
}

OSErr16 CDriverData::Apply()
{
    if (!IsInitialized())
        return kNoErr;
    return mpBehaviour->Apply(*this);
}

OSErr16 CDriverData::ForceApply()
{
    if (mpBehaviour == nullptr)
        return kErrBadRequest;
    if (const OSErr16 err = ReadIfNeeded(); err != kNoErr)
        return err;
    return WriteToDriver(true);
}

OSErr16 CDriverData::CheckForUpdate(std::int8_t& changed, const void* viewer)
{
    changed = 0;
    if (const OSErr16 err = ReadIfNeeded(); err != kNoErr)
        return err;
    if (const OSErr16 err = mpBehaviour->GetValue(*this); err != kNoErr)
    {
        mLastStatus = err;
        return err;
    }
    if (!KnowsViewer(viewer))
    {
        AddViewer(viewer);
        changed = 1;
    }
    if (mLastStatus == kNoErr &&
        SameValue(mpDriverValue.get(), mpReadBuffer.get(), ComparedLength(mpReadBuffer.get())))
        return kNoErr;

    // The driver's value is not what the pane last knew, or the last read had failed.
    mLastStatus = kNoErr;
    if (!SameValue(mpCurrentValue.get(), mpDriverValue.get(), ComparedLength(mpDriverValue.get())))
    {
        // A pending edit stays; the driver's new value is what a later write compares against.
        CopyValue(mpDriverValue.get(), mpReadBuffer.get());
        return kNoErr;
    }
    CopyValue(mpCurrentValue.get(), mpReadBuffer.get());
    CopyValue(mpDriverValue.get(), mpReadBuffer.get());
    mViewers.clear();
    AddViewer(viewer);
    changed = 1;
    return kNoErr;
}
