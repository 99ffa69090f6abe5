// The values the driver object and its system object answer by name.
#pragma once

#include "driver/SStoreRequest.h"

/// Handlers of the root (the driver itself) and of the system object (1), (16): the driver's
/// version, the save request, the pane's running flag, the tablet counts, the current tablet and
/// its model, the displays, and the screens a client reports.
class CDriverRequests
{
public:
    static OSErr16 Version(const SStoreRequest& request);
    static OSErr16 Save(const SStoreRequest& request);
    static OSErr16 Running(const SStoreRequest& request);
    /// (282): a client's changes as one; see kParamTransaction.
    static OSErr16 Transaction(const SStoreRequest& request);
    /// (28, 2) and (251, 2): the tablets known, and those attached now.
    static OSErr16 TabletCount(const SStoreRequest& request);
    static OSErr16 CurrentTablet(const SStoreRequest& request);
    static OSErr16 TabletModel(const SStoreRequest& request);
    static OSErr16 DisplayCount(const SStoreRequest& request);
    /// (222, n): the name of display n, counted from 1.
    static OSErr16 DisplayName(const SStoreRequest& request);
    /// (283): the screens a client reports, and what it reported last; see
    /// kParamDesktopScreens.
    static OSErr16 DesktopScreens(const SStoreRequest& request);
    /// kParamFrontApplication: the name of the application in front, read only.
    static OSErr16 FrontApplication(const SStoreRequest& request);
    /// kParamFollowsFront: whether the driver follows the window in front, read only.
    static OSErr16 FollowsFront(const SStoreRequest& request);
};
