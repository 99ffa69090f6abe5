// The pane and its baseline, an empty window of the same size, as child processes of a
// benchmark: the same program runs itself with --child MODE and reports on one line.
#pragma once

#include "host/OPaneHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace UPaneChild
{
/// What a child reports: its CPU seconds over the measured part and its peak memory.
struct SReport
{
    double wallSeconds = 0; ///< measured by the parent, from fork to exit
    double cpuSeconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// The child: shows the pane of the build tree's bundle (pane) or an empty window of the
/// host's size (anything else); returns as soon as the first full refresh ended (or the empty
/// window was laid out), or after idleMs of idle running. Prints "cpu peak".
inline int RunChild(int argc, char** argv, bool pane, int idleMs)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::unique_ptr<OPaneHost> host;
    std::unique_ptr<QWidget> empty;
    if (pane)
    {
        host = std::make_unique<OPaneHost>();
        QString error;
        if (!host->Load(QStringLiteral(PENVIA_BINARY_DIR "/Penvia.prefPane"), error) ||
            !host->Start(error) || !host->Pane()->DriverLoaded() ||
            host->Pane()->RefreshCount() < 1)
        {
            std::fprintf(stderr, "pane did not start: %s\n", qPrintable(error));
            return 1;
        }
        host->Window()->show();
    }
    else
    {
        empty = std::make_unique<QWidget>();
        empty->resize(820, 600);
        empty->show();
    }
    QCoreApplication::processEvents();
    double cpu = 0;
    if (idleMs > 0)
    {
        const double before = CpuSeconds();
        QTimer::singleShot(idleMs, &application, &QCoreApplication::quit);
        QApplication::exec();
        cpu = CpuSeconds() - before;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.6f %ld\n", cpu, usage.ru_maxrss);
    std::fflush(stdout);
    host.reset();
    return 0;
}

/// Runs this program as a child with --child mode [idleMs] and reads its report.
inline SReport Run(const char* self, const char* mode, int idleMs = 0)
{
    SReport report;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return report;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const std::string idle = std::to_string(idleMs);
        execl(self, self, "--child", mode, idle.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char line[128] = {};
    ssize_t length = 0;
    for (ssize_t got; (got = read(pipeFds[0], line + length, sizeof line - 1 - length)) > 0;)
        length += got;
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                std::sscanf(line, "%lf %ld", &report.cpuSeconds, &report.peakKiB) == 2;
    return report;
}

/// Handles "--child MODE IDLE_MS": whether this process is a child, and its exit status.
inline bool IsChild(int argc, char** argv, int& status)
{
    if (argc < 4 || std::strcmp(argv[1], "--child") != 0)
        return false;
    status = RunChild(1, argv, std::strcmp(argv[2], "pane") == 0, std::atoi(argv[3]));
    return true;
}
} // namespace UPaneChild
