// What the last reset changed in the driver, and how to put it back.
#include "link/CUndoJournal.h"

#include "link/CDriverInterface.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Made by Instance on first use and destroyed by DisposeInstance.
std::unique_ptr<CUndoJournal> sJournal;
} // namespace

CUndoJournal& CUndoJournal::Instance()
{
    if (!sJournal)
        sJournal = std::make_unique<CUndoJournal>();
    return *sJournal;
}

CUndoJournal* CUndoJournal::ExistingInstance()
{
    return sJournal.get();
}

void CUndoJournal::DisposeInstance()
{
    sJournal.reset();
}

void CUndoJournal::Begin()
{
    // Only the outermost Begin forgets, so a nested reset adds to the same record.
    if (mDepth++ == 0)
        Forget();
}

void CUndoJournal::End()
{
    // An End with no matching Begin leaves the depth at 0.
    if (mDepth > 0)
        --mDepth;
    // Only the path list is cleared; the recorded steps stay for Undo.
    if (mDepth == 0)
        mNotedPaths.clear();
}

void CUndoJournal::NoteWrite(const OBJECT_KEY* keys, const void* old, const void* written,
                             std::uint32_t size)
{
    if (!Recording() || keys == nullptr || old == nullptr || size == 0)
        return;
    // A write of the same bytes is skipped; with no written value the write is always noted.
    if (written != nullptr && std::memcmp(old, written, size) == 0)
        return;
    std::array<OBJECT_KEY, kKeySlots> path{};
    std::copy(keys, keys + kKeySlots, path.begin());
    // A path already noted keeps its first old value, so a second write to it in the same reset is
    // not recorded again.
    if (std::find(mNotedPaths.begin(), mNotedPaths.end(), path) != mNotedPaths.end())
        return;
    mNotedPaths.push_back(path);
    std::vector<std::uint8_t> value(static_cast<const std::uint8_t*>(old),
                                    static_cast<const std::uint8_t*>(old) + size);
    // The step copies the path and old value and looks the driver up only when it runs.
    mSteps.push_back(
        [path, value]() mutable -> OSErr16
        {
            CDriverInterface* driver = CDriverInterface::Instance();
            if (driver == nullptr)
                return kErrNoDriverInterface;
            return driver->SendToDriver(kCmdSet, path.data(),
                                        static_cast<std::uint32_t>(value.size()), value.data());
        });
}

void CUndoJournal::NoteStep(UndoStep step)
{
    if (Recording() && step)
        mSteps.push_back(std::move(step));
}

OSErr16 CUndoJournal::Undo()
{
    // The steps are moved out before running, and mUndoing turns Recording off, so writes made by
    // the steps are not recorded.
    std::vector<UndoStep> steps = std::move(mSteps);
    mSteps.clear();
    mUndoing = true;
    OSErr16 first = kNoErr;
    // Runs newest first and keeps going after a failure, returning the first error met.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        if (const OSErr16 err = (*step)(); err != kNoErr && first == kNoErr)
            first = err;
    mUndoing = false;
    return first;
}

void CUndoJournal::Forget()
{
    mSteps.clear();
    mNotedPaths.clear();
}
