// Start-up and teardown of the portable core.
#pragma once

#include "link/ResultCodes.h"

class CUpperView;

/// Brings the core up for the window layer: makes the driver root, connects it to the driver
/// (which is told the pane runs and whose version is checked), links the upper view to it and
/// counts the tablets. Its destruction tears all of it down and disposes every process-wide
/// object of the core.
class CKolvoControlPanel
{
public:
    CKolvoControlPanel() = default;
    /// Unlinks the upper view, destroys the driver root (which tells the driver the pane
    /// stopped), destroys the upper view and disposes the behaviours, the driver interface, the
    /// event translator, the string manager and the object factory.
    ~CKolvoControlPanel();
    CKolvoControlPanel(const CKolvoControlPanel&) = delete;
    CKolvoControlPanel& operator=(const CKolvoControlPanel&) = delete;

    /// Start-up: 0 to show the settings; 4097 (no tablet, the upper view left unlinked), 4110
    /// (versions do not fit) or the driver link's failure (no driver) to show a message instead;
    /// 257 when an object could not be made.
    OSErr16 Init();

    /// The upper view, none before Init got it.
    CUpperView* UpperView() const { return mpUpperView; }

private:
    CUpperView* mpUpperView = nullptr; ///< the process-wide upper view, destroyed at teardown
};
