// Starts the tablet driver for a user whose pane found none running.
#include "PrefPane/Source/Common/Xonly/ODriverStarter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace
{
/// systemctl answers at once or not at all: a session without a user manager fails fast.
constexpr int kSystemctlTimeoutMs = 5000;

bool Executable(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}
} // namespace

bool ODriverStarter::Systemctl(const QStringList& arguments)
{
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (systemctl.isEmpty())
        return false;
    QProcess process;
    process.setProgram(systemctl);
    process.setArguments(QStringList{QStringLiteral("--user")} + arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForFinished(kSystemctlTimeoutMs))
    {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString ODriverStarter::Program()
{
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {folder + u'/' + QLatin1String(kProgram),
          folder + QStringLiteral("/../driver/") + QLatin1String(kProgram)})
        if (Executable(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    return QStandardPaths::findExecutable(QLatin1String(kProgram));
}

bool ODriverStarter::Start(SStarted& started, QString& error)
{
    started = SStarted{};
    // The unit is the user's way of running the driver: it restarts it and logs to the journal.
    if (Systemctl({QStringLiteral("cat"), QLatin1String(kUnit)}) &&
        Systemctl({QStringLiteral("start"), QLatin1String(kUnit)}))
    {
        started.throughUnit = true;
        return true;
    }
    const QString program = Program();
    if (program.isEmpty())
    {
        error = QStringLiteral("%1 was found neither beside this program nor along PATH")
                    .arg(QLatin1String(kProgram));
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--kernel-tablets")});
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!process.startDetached(&started.pid))
    {
        error = QStringLiteral("%1 could not be started: %2").arg(program, process.errorString());
        return false;
    }
    return true;
}
