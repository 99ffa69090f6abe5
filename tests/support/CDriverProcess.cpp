// Starting, querying and stopping the real driver process for tests.
#include "tests/support/CDriverProcess.h"

// mPrefsPath can be built from mPrefsFolder here because mPrefsFolder is declared first, so it is
// constructed first.
CDriverProcess::CDriverProcess(const std::string& driverPath, const std::string& portDirectory,
                               const std::vector<std::string>& extra)
    : mPrefsPath(mPrefsFolder.File("preferences.json")), mPortDirectory(portDirectory)
{
    // Start blocks until the driver logs its start line or exits, so the log taken next covers the
    // whole start-up.
    mServing = mProcess.Start(portDirectory, mPrefsPath, extra, driverPath);
    mStartLog = mProcess.Log();
}

int CDriverProcess::Control(const std::string& ctlPath, const std::vector<std::string>& args,
                            std::string& out) const
{
    // --port-dir comes first so the control program talks to this driver. One trailing newline is
    // then stripped from its output.
    std::vector<std::string> all = {"--port-dir", mPortDirectory};
    all.insert(all.end(), args.begin(), args.end());
    const int status = RunProgram(ctlPath, all, out);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return status;
}
