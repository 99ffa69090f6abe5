// The window in front on an X display, followed while the driver runs.
#pragma once

#include "driver/devices/SWindowIdentity.h"
#include "driver/devices/UXDisplay.h"

#include <cstdint>
#include <memory>
#include <string>

/// Follows the active window that the window manager announces on the root window
/// (_NET_ACTIVE_WINDOW) and tells who it belongs to: its class hint (WM_CLASS) and, through
/// the process it names (_NET_WM_PID), that process's program and command. The connection's
/// fd goes into the driver's poll loop; ReadChanges reads what arrived.
class CActiveWindow
{
public:
    /// Connects to the X display of $DISPLAY and reads the window in front; none, with the
    /// reason in error, when there is no display to follow.
    static std::unique_ptr<CActiveWindow> ConnectX(std::string& error);
    ~CActiveWindow();
    CActiveWindow(const CActiveWindow&) = delete;
    CActiveWindow& operator=(const CActiveWindow&) = delete;

    /// The connection's fd; -1 once the connection is lost.
    int Fd() const;
    /// Reads the events waiting now, never blocking; true when the window in front now
    /// belongs to another application than before (a lost connection answers true once, with
    /// no window in front; Connected() then says false).
    bool ReadChanges();
    bool Connected() const { return mpConnection != nullptr; }
    /// Who the window in front belongs to; empty when no window is in front.
    const SWindowIdentity& Window() const { return mWindow; }

    /// The program and command of a process from /proc; empty where it cannot be read (a
    /// process of another user, or one that is gone).
    static void ReadProcess(std::uint32_t pid, SWindowIdentity& window);

private:
    CActiveWindow(UXDisplay::Connection connection, std::uint32_t root);
    /// Interns the atoms and asks for the root window's property changes.
    bool Listen();
    /// Who the active window belongs to now; false when the connection failed on the way.
    bool Query(SWindowIdentity& window);
    std::uint32_t Atom(const char* name);

    UXDisplay::Connection mpConnection;
    std::uint32_t mRoot = 0;
    std::uint32_t mActiveAtom = 0, mPidAtom = 0;
    SWindowIdentity mWindow;
};
