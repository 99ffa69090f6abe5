// Start-up and teardown of the portable core.
#pragma once

#include "link/ResultCodes.h"

/// Brings the core up over the driver and tears it down again.
class CKolvoControlPanel
{
public:
    CKolvoControlPanel() = default;
    /// Destroys the driver root and disposes the core's process-wide objects.
    ~CKolvoControlPanel();
    CKolvoControlPanel(const CKolvoControlPanel&) = delete;
    CKolvoControlPanel& operator=(const CKolvoControlPanel&) = delete;

    /// 0 when the driver answers, versions fit and a tablet is attached; 4097 without a tablet;
    /// 4110 for versions that do not fit; the link's failure otherwise.
    OSErr16 Init();
};
