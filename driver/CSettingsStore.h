// The driver's settings: the tree of tablets, tools, applications and their values, and the
// requests that read and change it.
#pragma once

#include "driver/CDeviceProfile.h"
#include "driver/CParameterSchema.h"
#include "driver/CSimulatedTool.h"
#include "driver/SSettingsNode.h"
#include "driver/SStoreRequest.h"
#include "link/OBJECT_KEY.h"
#include "link/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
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
/// object by the leading segments of its path (CKeyPathWalk) and a value of that object by the
/// last segment; counts, presence flags, creation, deletion, readings and the driver's own
/// requests (save, running flag, version) are answered by the handlers of their object's family
/// (CRequestRoutes), every plain value through the parameter table of its object's kind.
class CSettingsStore
{
public:
    /// What the driver keeps of each tablet while it runs: its simulated tool, a calibration
    /// run and the record last in use.
    struct STabletRuntime
    {
        CSimulatedTool tool;
        double calibrationStart = -1;
        std::uint16_t lastRecord = 0;
        /// A tablet met at run time: what names it across unplugging and restarts, and
        /// whether it is unplugged now (its settings stay, ready for its return).
        std::string identity;
        bool unplugged = false;
        /// The screen a real tablet's display toggle maps its tools onto for now, which the
        /// mapping picture shows; none while the mapping is as set.
        std::optional<SDisplayProfile> toggledScreen;
    };
    static constexpr std::uint16_t kNone16 = 0xFFFF;
    /// Indexes of records travel in 16 bits and stay taken when a record is deleted.
    static constexpr std::size_t kMaxRecordIndexes = 0xFFFF;

    /// What clients may make, so that the preferences file and every save stay small: live tool
    /// records of a tablet, applications, per-application function sets of a tablet, and pop-up
    /// menu entries of a tablet at every level. A create past a bound answers kErrNoMemory.
    static constexpr std::size_t kMaxRecords = 1024;
    static constexpr std::size_t kMaxApplications = 256;
    static constexpr std::size_t kMaxFunctionSets = kMaxApplications + 1;
    static constexpr std::size_t kMaxPopupEntries = 2048;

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
    /// Runs the save handler (0 when there is none) and keeps its result for SaveErrorNumber.
    int Save()
    {
        mSaveErrorNumber = mSaveHandler ? mSaveHandler() : 0;
        return mSaveErrorNumber;
    }
    /// The result of the last save request: 0, an errno, or -1 when there is none to tell.
    int SaveErrorNumber() const { return mSaveErrorNumber; }
    /// Seconds on a monotonic clock; tests replace it.
    void SetClock(std::function<double()> clock) { mClock = std::move(clock); }

    /// The connection whose requests are served next (0: none named, as in tests).
    void SetRequester(std::uint64_t connection) { mRequester = connection; }
    /// The transaction of kParamTransaction: begin for the requester (kErrBusy when another
    /// client has one open), commit or abort its own (kErrBadRequest for none).
    OSErr16 Transaction(std::uint8_t step);
    bool InTransaction() const { return mpBeforeTransaction != nullptr; }
    /// A connection closed: its open transaction is taken back.
    void ConnectionClosed(std::uint64_t connection);
    /// Takes back any open transaction (before the driver saves on its way out).
    void AbortTransaction();
    /// Runs work with the settings as they are outside any open transaction.
    template <typename F> void WithCommittedSettings(F work)
    {
        if (InTransaction())
            std::swap(mpRoot, mpBeforeTransaction);
        work();
        if (InTransaction())
            std::swap(mpRoot, mpBeforeTransaction);
    }

    bool IsPaneRunning() const { return mPaneRunning; }
    void SetPaneRunning(bool running) { mPaneRunning = running; }
    /// Grows with every change of a setting or of the objects; persistence compares it.
    std::uint64_t ChangeCount() const { return mChanges; }
    void MarkChanged() { ++mChanges; }

    /// The displays the store serves: their count and names, the screen a mapping to one of
    /// them covers. The profile's until SetDisplays replaces them.
    const std::vector<SDisplayProfile>& Displays() const { return mProfile.displays; }
    /// Replaces the displays the store serves, for a driver that follows the desktop's screens.
    /// An empty list is ignored: there is always a display to map to.
    void SetDisplays(std::vector<SDisplayProfile> displays);
    /// The screens a client last reported (kParamDesktopScreens), named "Screen 1", "Screen 2",
    /// ...; none before the first report. A report is no setting: it is neither saved nor
    /// counted as a change.
    const std::vector<SDisplayProfile>& ReportedScreens() const { return mReportedScreens; }
    /// Keeps a report of the screens and calls the handler.
    void ReportScreens(std::vector<SDisplayProfile> screens);
    /// What runs after each report that was accepted.
    void SetScreensReportedHandler(std::function<void()> handler)
    {
        mScreensReportedHandler = std::move(handler);
    }

    /// What performs a pop-up menu entry (kParamPerformEntry): the tablet's index and the
    /// entry; its result answers the request. Without one, performing answers kErrNotSupported.
    using MenuEntryPerformer = std::function<OSErr16(std::size_t tablet, const SSettingsNode&)>;
    void SetMenuEntryPerformer(MenuEntryPerformer performer)
    {
        mMenuEntryPerformer = std::move(performer);
    }
    OSErr16 PerformMenuEntry(std::size_t tablet, const SSettingsNode& entry)
    {
        return mMenuEntryPerformer ? mMenuEntryPerformer(tablet, entry) : kErrNotSupported;
    }

    /// Where the application in front comes from: its identifier (0 for none of the driver's
    /// applications) while the driver follows the window in front; without a source the
    /// platform tells none and the settings for all applications apply.
    void SetFrontApplicationSource(std::function<std::uint32_t()> source)
    {
        mFrontApplicationSource = std::move(source);
    }
    bool FollowsFront() const { return static_cast<bool>(mFrontApplicationSource); }
    /// The application in front whose settings apply; 0 for all applications.
    std::uint32_t FrontApplication() const
    {
        return mFrontApplicationSource ? mFrontApplicationSource() : 0;
    }

    SSettingsNode& Root() { return *mpRoot; }
    /// The application list (18) of the root.
    SSettingsNode& Applications();
    const SDeviceProfile& Profile() const { return mProfile; }
    /// The tablet object at a driver index, or none.
    SSettingsNode* Tablet(std::size_t index) const;
    /// The simulated tool of a tablet.
    CSimulatedTool& Tool(std::size_t tablet) { return mRuntime[tablet].tool; }
    STabletRuntime& Runtime(std::size_t tablet) { return mRuntime[tablet]; }
    double Now() const { return mClock(); }

    /// Attaches a tablet met while the driver runs (a real tablet plugged in). A tablet of the
    /// same identity that was unplugged comes back at its index with its settings; else the
    /// tablet is built from its profile at a new index. Its tool reads nothing until frames
    /// come (Tool(index).TakeOver). The index, or kNone16 when no more tablets fit.
    std::uint16_t AttachTablet(const STabletProfile& tablet, const std::string& identity);
    /// Unplugs a tablet attached at run time: it leaves the attached tablets, and its settings
    /// stay for its return.
    void DetachTablet(std::size_t index);
    /// The tablet of an identity that is attached now, or kNone16.
    std::uint16_t AttachedTablet(const std::string& identity) const;
    /// The index of a tablet's tool of this type and serial. A tablet without it makes it from
    /// its first tool of the kind: that tool itself, settings and all, when it has serial 0 (the
    /// tool the tablet came with, before any pen told its serial); else a copy, unknown until it
    /// comes into proximity. -1 when the tablet has no tool of that kind.
    int ToolOf(std::size_t tablet, std::uint16_t type, std::uint32_t serial);
    /// The saved settings of tablets that are not attached now, by identity: a preferences
    /// document's part that waits for its tablet (CPreferencesCodec reads and writes them).
    std::map<std::string, std::string>& ParkedTablets() { return mParkedTablets; }

    /// The tablet whose tool is in proximity, else the one chosen, else the first; kNone16.
    std::uint16_t CurrentTablet();
    /// The index of the record of the tool in use, or of the one last in use; kNone16.
    std::uint16_t CurrentRecord(SSettingsNode& tablet, std::size_t tabletIndex);
    /// The record of a tablet that the simulated tool stands for, made again if it was deleted.
    SSettingsNode* RecordOfTool(SSettingsNode& tablet, int toolIndex, std::uint16_t* index);
    /// The mapping set of the tool in use, else of the first pen: what calibration works on.
    SSettingsNode* MappingSetOfCurrentTool(SSettingsNode& tablet, std::size_t tabletIndex);

private:
    /// Walks the path to its object and serves the request there.
    OSErr16 ExecuteOnPath(std::uint32_t command, const OBJECT_KEY* keys,
                          std::span<std::uint8_t> value);
    OSErr16 ExecuteOnTarget(std::uint32_t command, SRequestTarget& target,
                            std::span<std::uint8_t> value);

    SDeviceProfile mProfile;
    std::unique_ptr<SSettingsNode> mpRoot;
    std::vector<STabletRuntime> mRuntime;
    std::function<int()> mSaveHandler;
    int mSaveErrorNumber = 0;
    std::function<double()> mClock;
    bool mPaneRunning = false;
    std::uint64_t mChanges = 0;
    /// While a transaction is open: the settings as they were when it began, and its client.
    std::unique_ptr<SSettingsNode> mpBeforeTransaction;
    std::uint64_t mTransactionOwner = 0;
    std::map<std::string, std::string> mParkedTablets;
    std::uint64_t mRequester = 0;
    std::vector<SDisplayProfile> mReportedScreens;
    std::function<void()> mScreensReportedHandler;
    MenuEntryPerformer mMenuEntryPerformer;
    std::function<std::uint32_t()> mFrontApplicationSource;
};
