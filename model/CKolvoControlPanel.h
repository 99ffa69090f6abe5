// Start-up and teardown of the portable core.
#pragma once

#include "link/FileVersion.h"
#include "link/ResultCodes.h"
#include "model/CDriverObject.h"

#include <cstdint>
#include <string>
#include <vector>

class CUpperView;

/// Brings the core up for the window layer: makes the driver root, connects it to the driver
/// (which is told the pane runs and whose version is checked), makes the view tree, links the
/// upper view to the root and counts the tablets. Its destruction tears all of it down and
/// disposes every process-wide object of the core.
class CKolvoControlPanel
{
public:
    /// A tablet the driver has: the name and model number the driver gives it, and whether the
    /// pane can show its settings.
    struct STablet
    {
        std::string name;
        std::uint16_t model = 0;
        bool supported = false;
    };

    CKolvoControlPanel() = default;
    /// Unlinks the upper view, destroys the driver root (which tells the driver the pane
    /// stopped), destroys the upper view and disposes the behaviours, the driver interface, the
    /// event translator, the string manager and the object factory.
    ~CKolvoControlPanel();
    CKolvoControlPanel(const CKolvoControlPanel&) = delete;
    CKolvoControlPanel& operator=(const CKolvoControlPanel&) = delete;

    /// Start-up: 0 to show the settings; 4097 (no tablet the pane can show, the upper view left
    /// unlinked), 4110 (versions do not fit) or the driver link's failure (no driver) to show a
    /// message instead; 257 when an object could not be made. The view tree is made even when
    /// the driver does not answer or does not fit, so that the about box and the diagnostics
    /// open over whatever the driver root holds.
    OSErr16 Init();

    /// The upper view, none before Init got it.
    CUpperView* UpperView() const { return mpUpperView; }

    /// What the message in place of the settings tells. The tablets start-up found, in the
    /// driver's order (none after a start that stopped before counting them).
    std::vector<STablet> Tablets() const;
    /// The driver's version; false when no driver told it.
    bool DriverVersion(FileVersion& version) const;
    /// The pane's own version (its bundle's); false when it cannot be had.
    static bool PaneVersion(FileVersion& version);

    /// After a start that found a driver but shows a message (4097, 4110): whether that driver
    /// now answers otherwise, so that a new start would show something else: it no longer
    /// answers, tells another version, or (after 4097) has other tablets. Asks the driver; false
    /// after any other start.
    bool DriverAnswersOtherwise();

    /// Tells the driver the desktop's screens, the main one first, so that a driver that cannot
    /// ask the desktop maps to them (CDriverObject::ReportDesktopScreens). The write's result;
    /// kErrNoDriverInterface before start-up made the driver root.
    OSErr16 ReportDesktopScreens(const std::vector<CDriverObject::SDesktopScreen>& screens);
    /// The application in front as the driver tells it (CDriverObject::FrontApplication);
    /// kErrNoDriverInterface before start-up made the driver root.
    static OSErr16 FrontApplication(std::string& name, bool& follows);

private:
    /// The start-up steps; Init notes what the driver answered.
    OSErr16 Start();
    /// The driver indexes of the tablets the root holds.
    static std::vector<std::uint16_t> HeldTabletIndexes();

    CUpperView* mpUpperView = nullptr; ///< the process-wide upper view, destroyed at teardown
    OSErr16 mStartResult = kNoErr;
    OSErr16 mStartVersionRead = kNoErr; ///< whether the driver told its version at start-up
    FileVersion mStartVersion;
    std::vector<std::uint16_t> mStartTablets; ///< driver indexes, after 4097
};
