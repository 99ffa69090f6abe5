// Starts the tablet driver for a user whose pane found none running.
#pragma once

#include <QString>
#include <QStringList>

/// Starts tabletdriverd the way the user's session would: through the user's systemd unit
/// where there is one (so that it is restarted after a crash and logs to the journal), else
/// the program itself, detached, driving the kernel's tablets. The pane then shows the settings
/// as soon as the driver answers.
class ODriverStarter
{
public:
    /// The driver's program, its systemd user unit and its option for the kernel's tablets.
    static constexpr const char* kProgram = "tabletdriverd";
    static constexpr const char* kUnit = "tabletdriverd.service";

    /// How the driver was started.
    struct SStarted
    {
        bool throughUnit = false;
        qint64 pid = 0; ///< the program's process when it was started directly
    };

    /// False with the reason when neither way started it.
    static bool Start(SStarted& started, QString& error);
    /// The driver's program: beside the running program (an installed bin folder), in the build
    /// tree's driver folder beside host, or along PATH; empty when there is none.
    static QString Program();

private:
    /// Runs systemctl --user with arguments; whether it ran and exited with 0.
    static bool Systemctl(const QStringList& arguments);
};
