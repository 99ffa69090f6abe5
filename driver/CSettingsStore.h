// The driver's settings: the tree of tablets, tools, applications and their values, and the
// requests that read and change it.
#pragma once

#include "driver/CDeviceProfile.h"
#include "driver/CParameterSchema.h"
#include "driver/CSimulatedTool.h"
#include "driver/SSettingsNode.h"
#include "link/OBJECT_KEY.h"
#include "link/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

/// The answer to a describe request (command 7, a driver extension the pane never sends):
/// what a path's value looks like, so that a client can show and parse it.
struct SValueInfo
{
    std::uint16_t size = 0;
    std::uint8_t format = 0; ///< EValueFormat
    std::uint8_t flags = 0;  ///< EParamFlags
    std::uint32_t reserved = 0;
};
static_assert(sizeof(SValueInfo) == 8);

/// Holds every setting the pane shows and answers requests along key paths. A request names an
/// object by the leading segments of its path (Resolve) and a value of that object by the last
/// segment; counts, presence flags, creation, deletion, readings and the driver's own requests
/// (save, running flag, version) are answered here by name, every plain value through the
/// parameter table of its object's kind.
class CSettingsStore
{
public:
    explicit CSettingsStore(SDeviceProfile profile);
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    /// Serves one request. value holds the request's bytes and receives the reply's (same
    /// size); it is left alone unless the result is 0.
    OSErr16 Execute(std::uint32_t command, const OBJECT_KEY* keys, std::span<std::uint8_t> value);

    /// What the save request (a read of parameter 102) calls: 0 when the preferences were
    /// written, else the errno of the failed step (-1 when there is none), and the request
    /// fails with kErrNotSaved.
    void SetSaveHandler(std::function<int()> handler) { mSaveHandler = std::move(handler); }
    /// The errno of the last failed save request (-1: none to tell), 0 after a good one.
    int SaveErrorNumber() const { return mSaveErrorNumber; }
    /// Seconds on a monotonic clock; tests replace it.
    void SetClock(std::function<double()> clock) { mClock = std::move(clock); }

    bool IsPaneRunning() const { return mPaneRunning; }
    /// Grows with every change of a setting or of the objects; persistence compares it.
    std::uint64_t ChangeCount() const { return mChanges; }
    void MarkChanged() { ++mChanges; }

    SSettingsNode& Root() { return *mpRoot; }
    const SDeviceProfile& Profile() const { return mProfile; }
    /// The tablet object at a driver index, or none.
    SSettingsNode* Tablet(std::size_t index) const;
    /// The simulated tool of a tablet.
    CSimulatedTool& Tool(std::size_t tablet) { return mRuntime[tablet].tool; }
    double Now() const { return mClock(); }

private:
    struct STabletRuntime
    {
        CSimulatedTool tool;
        double calibrationStart = -1;
        std::uint16_t lastRecord = 0;
    };

    /// What the leading segments of a path name.
    struct STarget
    {
        SSettingsNode* node = nullptr;
        SSettingsNode* tablet = nullptr; ///< the tablet the path runs through
        std::size_t tabletIndex = 0;
        SSettingsNode* owner = nullptr; ///< the object whose list holds node
        const OBJECT_KEY* rest = nullptr;
        std::uint16_t restCount = 0;
    };

    OSErr16 Resolve(std::uint32_t command, const OBJECT_KEY* keys, std::uint16_t count,
                    STarget& target);
    OSErr16 Descend(std::uint32_t command, STarget& target, const OBJECT_KEY* keys,
                    std::uint16_t count, std::uint16_t& consumed);
    OSErr16 FindMappingSet(std::uint32_t command, STarget& target, std::uint32_t appId,
                           std::uint32_t serial, std::uint16_t toolNumber, bool exact);

    OSErr16 ExecuteOnNode(std::uint32_t command, STarget& target, std::span<std::uint8_t> value);
    OSErr16 ExecuteSpecial(std::uint32_t command, STarget& target, const OBJECT_KEY& key,
                           std::span<std::uint8_t> value, bool& handled);
    OSErr16 ExecutePlain(std::uint32_t command, SSettingsNode& node, const SParamSpec& paramSpec,
                         std::uint32_t selector, std::span<std::uint8_t> value);
    OSErr16 ExecuteReading(std::uint32_t command, STarget& target, const OBJECT_KEY& key,
                           std::span<std::uint8_t> value);
    OSErr16 Describe(STarget& target, const OBJECT_KEY& key, std::span<std::uint8_t> value);
    const SParamSpec* SpecialSpec(const STarget& target, const OBJECT_KEY& key) const;

    OSErr16 CreateRecord(STarget& target, std::span<std::uint8_t> value);
    OSErr16 CreateApplication(std::span<std::uint8_t> value);
    OSErr16 DeleteApplication(std::uint32_t index);
    void DeleteRecord(SSettingsNode& tablet, SSettingsNode& record);
    void DeleteTablet(SSettingsNode& tablet);
    OSErr16 CreateFunctionList(std::vector<std::unique_ptr<SSettingsNode>>& list,
                               std::span<std::uint8_t> value);
    OSErr16 DeleteFunctionList(std::vector<std::unique_ptr<SSettingsNode>>& list,
                               const OBJECT_KEY& key);

    /// The record of a tablet that the simulated tool stands for, made again if it was deleted.
    SSettingsNode* RecordOfTool(SSettingsNode& tablet, int toolIndex, std::uint16_t* index);
    std::uint16_t CurrentRecord(SSettingsNode& tablet, std::size_t tabletIndex);
    std::uint16_t CurrentTablet();
    SSettingsNode* MappingSetOfCurrentTool(SSettingsNode& tablet, std::size_t tabletIndex);
    std::int64_t ReadingField(SSettingsNode& tablet, std::size_t tabletIndex,
                              std::uint16_t parameter, std::uint32_t selector);
    std::uint32_t DisplayScaled(std::int32_t value, std::int32_t tabletSize, bool vertical) const;

    SDeviceProfile mProfile;
    std::unique_ptr<SSettingsNode> mpRoot;
    std::vector<STabletRuntime> mRuntime;
    std::function<int()> mSaveHandler;
    int mSaveErrorNumber = 0;
    std::function<double()> mClock;
    bool mPaneRunning = false;
    std::uint64_t mChanges = 0;
};
