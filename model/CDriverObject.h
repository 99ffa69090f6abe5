// The root of the driver's settings tree: driver-wide values, tablets and applications.
#pragma once

#include "link/FileVersion.h"
#include "model/CDataGrouping.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAppObject;
class CTabletObject;

/// The driver itself: its driver-wide settings, the tablets it has (primary list) and the
/// applications it keeps settings for (applications list), both kept in step with the driver
/// each time they are counted. Its path is empty. Tablets keep their driver index; indexes are
/// never reused within one run, so a dropped tablet leaves a gap.
class CDriverObject : public CDataGrouping
{
public:
    /// What the root's position item (12) holds when no tablet is held.
    static constexpr std::uint16_t kNoTablet = 0xFFFF;
    /// What FixupApplication hands out when the new application went without a duplicate.
    static constexpr std::uint32_t kNoApplication = 0xFFFFFFFF;

    CDriverObject();
    /// Asks the driver to save its preferences and tells it the pane stopped, then destroys the
    /// tablets and the applications, each from the last.
    ~CDriverObject() override;

    /// Start-up: asks the driver to save its preferences, takes the path, tells the driver the
    /// pane runs (its failure is returned), checks the versions (kErrVersionMismatch; the failure
    /// of reading either) and reads the application list (its failure is returned).
    OSErr16 Init(const CDataKey& key) override;
    /// The driver-wide items 1 to 13 and 15; kErrBadRequest for any other number.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Primary: the tablets, applications: the applications, each list brought up to date
    /// first; 0 for the other lists.
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override;
    /// The tablet or application held at index, without asking the driver.
    CDataGrouping* GetHeldSubordinate(std::uint32_t index,
                                      ESubordinateContainer container) override;
    /// Tells the driver to forget the tablet at index (its item 32 becomes 0); it leaves the list
    /// at the next update. kErrBadRequest for another list or a missing tablet; the write's
    /// failure.
    OSErr16 DeleteSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Applies the driver-wide items made so far, then every tablet; always 0.
    OSErr16 Apply() override;
    /// Resets the driver-wide items, then every tablet; always 0.
    OSErr16 Reset() override;

    /// Adds tablets for driver indexes not yet held and drops tablets the driver no longer has.
    /// A failed count read leaves the list as it was and is returned.
    OSErr16 UpdateTabletContainerFromDriver();
    /// Makes the application list as long as the driver's count, adding at the end or dropping
    /// from the end. A failed count read leaves the list as it was and is returned.
    OSErr16 UpdateAppContainerFromDriver();
    /// Asks the driver for a new application; number receives its position.
    OSErr16 AddApplication(std::uint16_t& number);
    /// The first application whose name (item 48), long name (item 49) or identifier (item 47)
    /// reads equal to the argument, after bringing the list up to date; none otherwise.
    /// Applications whose item cannot be read are skipped.
    CAppObject* GetApplicationByName(const char* name);
    CAppObject* GetApplicationByLongName(const char* longName);
    CAppObject* GetApplicationByAppID(std::uint32_t identifier);
    /// The position of application in the list, after bringing it up to date; 0 when absent.
    std::uint32_t GetIndexOfAppObject(const CAppObject* application);
    /// Proposes an identifier for a long name: the sum of its bytes (as signed 8-bit numbers),
    /// counted up past every identifier another long name already has.
    OSErr16 AssignAppID(const char* longName, std::uint32_t& identifier);
    /// Merges the application just added at index into an existing one with the same long name
    /// (or the same name and no long name), deleting the new entry; index then gives the
    /// position of the one kept, or kNoApplication. A new application with a long name of its own
    /// stays and gets an identifier if it has none.
    OSErr16 FixupApplication(std::uint32_t& index);
    /// Tells the driver whether the pane runs (1) or stopped (0).
    OSErr16 SetCPLRunning(std::uint8_t running);
    /// Asks the driver to save its preferences.
    OSErr16 SavePrefs();
    /// One screen of the desktop in global display coordinates (pixels, y downward, the main
    /// screen's top-left corner at the origin).
    struct SDesktopScreen
    {
        std::int32_t x = 0, y = 0, width = 0, height = 0;
    };
    /// Tells the driver the desktop's screens, the main one first (kParamDesktopScreens): a
    /// driver that cannot ask the desktop maps to these. Screens past the sixteenth are left
    /// out. The write's result; a driver older than this request refuses it.
    OSErr16 ReportDesktopScreens(const std::vector<SDesktopScreen>& screens);
    /// The application in front whose own settings the driver's real tablets use (empty: those
    /// for all applications), and whether the driver follows the window in front at all
    /// (kParamFrontApplication, kParamFollowsFront). The first failed read; a driver older
    /// than these requests refuses them.
    OSErr16 FrontApplication(std::string& name, bool& follows);

    /// Whether a driver of version driver works with a pane of version pane: 0 or
    /// kErrVersionMismatch.
    static OSErr16 CheckVersions(const FileVersion& driver, const FileVersion& pane);

    /// Lists as held now, without asking the driver.
    std::size_t HeldTabletCount() const { return mTablets.size(); }
    std::size_t HeldApplicationCount() const { return mApplications.size(); }
    CTabletObject* HeldTablet(std::size_t position) const;
    /// The driver index the next new tablet gets.
    std::uint16_t NextTabletIndex() const { return mNextTabletIndex; }

private:
    OSErr16 BuildItem(EDriverDataItem item, CDriverData*& out);
    /// Item 12: the position of the driver's current tablet in the list.
    OSErr16 BuildSelectedTablet(CDriverData*& out);
    OSErr16 CheckVersion();
    /// The application whose item reads equal to value, compared over size bytes (a string:
    /// up to and including its terminator).
    CAppObject* FindApplication(EDriverDataItem item, const void* value, std::size_t size,
                                bool text);
    OSErr16 ReadRootCount(std::uint16_t parameter, std::uint32_t selector, bool applications,
                          std::uint16_t& count) const;

    std::vector<std::unique_ptr<CTabletObject>> mTablets;
    std::uint16_t mNextTabletIndex = 0;
    std::vector<std::unique_ptr<CAppObject>> mApplications;
};

/// The process-wide driver root, or none before start-up and after teardown.
CDriverObject* GetDriverObject();
/// Makes root the process-wide driver root (none clears it); the control panel owns it.
void SetDriverObject(CDriverObject* root);
