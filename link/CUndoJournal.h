// What the last reset changed in the driver, and how to put it back.
#pragma once

#include "link/OBJECT_KEY.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

/// Records, while a reset runs (a Default or Reset button), the value every setting held before
/// the reset wrote it, and the steps that put back what a value cannot hold (a pop-up menu's
/// entries). Undo puts it all back, newest first. The record lasts until the next reset, the
/// next change by the user (Forget) or its undo. One per process.
class CUndoJournal
{
public:
    /// A step that puts back part of what the reset changed; its result.
    using UndoStep = std::function<OSErr16()>;

    static CUndoJournal& Instance();
    /// The journal if one is made; never makes one.
    static CUndoJournal* ExistingInstance();
    static void DisposeInstance();

    /// Starts recording a reset, dropping what the last one recorded; calls nest, and only the
    /// outermost one starts.
    void Begin();
    /// Ends the recording that the matching Begin started.
    void End();
    bool Recording() const { return mDepth > 0 && !mUndoing; }

    /// Notes, while recording, that the setting at keys is about to change from old to the value
    /// being written; the first value noted for a path is the one put back, and a write that
    /// changes nothing is not noted.
    void NoteWrite(const OBJECT_KEY* keys, const void* old, const void* written,
                   std::uint32_t size);
    /// Adds, while recording, a step that puts back what a write of no value is about to
    /// change.
    void NoteStep(UndoStep step);

    /// Whether a reset recorded anything to put back.
    bool CanUndo() const { return !mSteps.empty(); }
    /// Puts back what the last reset changed, newest first, and forgets it; the first failure.
    OSErr16 Undo();
    /// Forgets the last reset: the user changed something since.
    void Forget();

private:
    struct SNote
    {
        std::array<OBJECT_KEY, kKeySlots> keys{};
        std::vector<std::uint8_t> value;
    };

    std::vector<UndoStep> mSteps;
    std::vector<std::array<OBJECT_KEY, kKeySlots>> mNotedPaths;
    int mDepth = 0;
    bool mUndoing = false;
};

/// Records the resets of its lifetime in the journal: Begin on construction, End on destruction.
class StUndoRecording
{
public:
    StUndoRecording() { CUndoJournal::Instance().Begin(); }
    ~StUndoRecording() { CUndoJournal::Instance().End(); }
    StUndoRecording(const StUndoRecording&) = delete;
    StUndoRecording& operator=(const StUndoRecording&) = delete;
};
