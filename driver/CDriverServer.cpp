// The driver process: its settings, its preferences file and its message port.
#include "driver/CDriverServer.h"

#include "driver/CPreferencesCodec.h"
#include "driver/devices/CActiveWindow.h"
#include "driver/devices/CDesktopScreens.h"
#include "driver/devices/CRealTablets.h"
#include "link/TransitRecord.h"
#include "platform/messageport/CMessagePortServer.h"
#include "platform/messageport/UPortDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace
{
// Gives major.minor.bugFix, e.g. {6, 3, 0, ...} gives "6.3.0"; the stage and the last field are
// left out.
std::string VersionText(const FileVersion& v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.bugFix);
}
} // namespace

CDriverServer::CDriverServer(SDeviceProfile profile, std::string prefsPath,
                             std::function<void(const std::string&)> log)
    : mStore(std::move(profile)), mPrefs(std::move(prefsPath)), mHandler(mStore),
      mLog(std::move(log))
{
    // Every save the store is asked for goes through RequestSave, which can hold the client's
    // reply until a background save ends.
    mStore.SetSaveHandler([this] { return RequestSave(); });
}

CDriverServer::~CDriverServer()
{
    // What the tablets hold down is let go while the virtual devices are still there.
    mpTablets.reset();
}

std::unique_ptr<CDriverServer> CDriverServer::Create(const SDriverOptions& options,
                                                     std::function<void(const std::string&)> log,
                                                     std::string& error)
{
    // With no profile path the built-in default is used; a profile that fails to load ends Create
    // with no server and the reason in error.
    SDeviceProfile profile;
    if (options.profilePath.empty())
        profile = CDeviceProfile::BuiltInDefault();
    else if (!CDeviceProfile::Load(options.profilePath, profile, error))
        return nullptr;
    if (options.driverVersion)
        profile.driverVersion = *options.driverVersion;
    // Tablets read from devices replace the profile's; its displays and applications stay.
    const bool realTablets = options.kernelTablets || !options.deviceRecordings.empty();
    if (realTablets)
    {
        profile.tablets.clear();
        // With tablets taken from devices, the current tablet starts at 0, the first one attached.
        profile.currentTablet = 0;
    }

    std::unique_ptr<CDriverServer> server(new CDriverServer(
        std::move(profile),
        options.prefsPath.empty() ? CPreferencesFile::DefaultPath() : options.prefsPath,
        std::move(log)));
    // The preferences are read before the port exists, so the first request already sees them. A
    // save asked for now is written at once, because RequestSave saves directly while there is no
    // port.
    server->LoadPreferences();

    const std::string directory =
        options.portDirectory.empty() ? UPortDirectory::Path() : options.portDirectory;
    const std::string name = options.fallbackName ? kFallbackPortName : kPrimaryPortName;
    // The raw pointer in the handler is used only through the port, and the port belongs to this
    // server.
    CDriverServer* self = server.get();
    server->mpPort = CMessagePortServer::CreateIn(
        directory, name,
        [self](const SPortRequest& request, std::vector<std::uint8_t>& reply)
        { self->HandleRequest(request, reply); },
        error);
    if (!server->mpPort)
        return nullptr;
    server->mpPort->SetLogger(server->mLog);
    server->mpPort->SetClosedHandler([store = &server->mStore](std::uint64_t connection)
                                     { store->ConnectionClosed(connection); });
    // The tablets start only after the port exists, since StartTablets uses its socket path and
    // watches descriptors through it.
    if (realTablets && !server->StartTablets(options, error))
        return nullptr;

    const SDeviceProfile& loaded = server->mStore.Profile();
    server->mLog("started: driver " + VersionText(loaded.driverVersion) + ", profile '" +
                 loaded.name + "' with " + std::to_string(loaded.tablets.size()) +
                 (loaded.tablets.size() == 1 ? " tablet" : " tablets") + ", serving " +
                 server->mpPort->SocketPath() + ", preferences " + server->mPrefs.Path());
    return server;
}

void CDriverServer::LoadPreferences()
{
    std::string text, error;
    // A missing file leaves the profile's settings in place. An unreadable one blocks every later
    // save. One too large or undecodable is moved aside so that saving can go on.
    switch (mPrefs.Read(text, error))
    {
    case CPreferencesFile::EReadResult::kMissing:
        return;
    case CPreferencesFile::EReadResult::kFailed:
        // Never overwrite a file that could not be read: it may hold what a user set.
        mMaySave = false;
        mLog("preferences not loaded and will not be saved: " + error);
        return;
    case CPreferencesFile::EReadResult::kTooLarge:
        return SetAsideBrokenFile(error);
    case CPreferencesFile::EReadResult::kRead:
        break;
    }
    std::vector<std::string> warnings;
    if (!CPreferencesCodec::Decode(text, mStore, error, warnings))
        return SetAsideBrokenFile(error);
    // At most five skipped entries are logged one by one, then a count: 8 warnings give 5 lines
    // and "3 more".
    for (std::size_t i = 0; i < warnings.size() && i < 5; ++i)
        mLog("preferences: skipped " + warnings[i]);
    if (warnings.size() > 5)
        mLog("preferences: skipped " + std::to_string(warnings.size() - 5) + " more");
    // Recording the change count now lets a save with nothing changed since loading be skipped.
    mSavedChanges = mStore.ChangeCount();
    mSavedOnce = true;
}

bool CDriverServer::StartTablets(const SDriverOptions& options, std::string& error)
{
    mpTablets = std::make_unique<CRealTablets>(mStore, mLog);
    StartPopupMenus();
    std::string problem;
    // Failing to open the output is only logged, and failing to follow udev is too. Failing to
    // attach recordings stops the start.
    if (!mpTablets->OpenOutput(options.virtualRecordDirectory, problem))
        mLog("tablets are read but drive nothing: " + problem);
    StartScreens();
    StartActiveWindow();
    if (!options.deviceRecordings.empty() &&
        !mpTablets->AttachRecordings(options.deviceRecordings, error))
        return false;
    if (options.kernelTablets &&
        !mpTablets->StartUdev([this](int fd, std::function<void()> onReadable)
                              { mpPort->Watch(fd, std::move(onReadable)); },
                              [this](int fd) { mpPort->Unwatch(fd); }, problem))
        mLog("cannot follow the kernel's tablets: " + problem);
    return true;
}

void CDriverServer::StartPopupMenus()
{
    // The pop-up menu program reads the menu from this driver's port and has the chosen entry
    // performed here, where the virtual keyboard is.
    const std::string socket = mpPort->SocketPath();
    // The port's file name is what follows the last '/'; with no '/', npos + 1 wraps to 0 and the
    // whole path is the name.
    mpTablets->SetDriverPort(UPortDirectory::DirectoryOf(socket),
                             socket.substr(socket.find_last_of('/') + 1));
    mStore.SetMenuEntryPerformer([this](std::size_t tablet, const SSettingsNode& entry)
                                 { return mpTablets->PerformMenuEntry(tablet, entry); });
}

void CDriverServer::StartScreens()
{
    std::string why;
    mpScreens = CDesktopScreens::ConnectX(why);
    if (mpScreens)
    {
        mpTablets->SetScreens(mpScreens->Screens());
        const int fd = mpScreens->Fd();
        mpPort->Watch(fd, [this, fd] { OnScreensChanged(fd); });
    }
    else
    {
        mLog("screens: " + why + "; mapping onto the screens the settings report");
        mpTablets->SetScreens(mStore.ReportedScreens());
    }
    // Screens reported by a client are applied only while there is no X connection; an X
    // connection's own screens take precedence.
    mStore.SetScreensReportedHandler(
        [this]
        {
            if (!mpScreens)
                mpTablets->SetScreens(mStore.ReportedScreens());
        });
}

void CDriverServer::OnScreensChanged(int fd)
{
    if (!mpScreens->ReadChanges())
        return;
    if (mpScreens->Connected())
        return mpTablets->SetScreens(mpScreens->Screens());
    // The X display went away: the pane's report, if any, stands in for it.
    mLog("screens: the X display went away; mapping onto the screens the settings report");
    // The descriptor is unwatched before the object that owns it is destroyed.
    mpPort->Unwatch(fd);
    mpScreens.reset();
    mpTablets->SetScreens(mStore.ReportedScreens());
}

void CDriverServer::StartActiveWindow()
{
    std::string why;
    mpActiveWindow = CActiveWindow::ConnectX(why);
    if (!mpActiveWindow)
    {
        mLog("application in front: " + why + "; the settings for all applications apply");
        return;
    }
    mpTablets->SetFrontWindow(mpActiveWindow->Window());
    // While the X connection lasts, the store asks the tablets which application is in front. The
    // source is cleared when the display goes away.
    mStore.SetFrontApplicationSource([this] { return mpTablets->FrontApplication(); });
    const int fd = mpActiveWindow->Fd();
    mpPort->Watch(fd,
                  [this, fd]
                  {
                      if (!mpActiveWindow->ReadChanges())
                          return;
                      mpTablets->SetFrontWindow(mpActiveWindow->Window());
                      if (mpActiveWindow->Connected())
                          return;
                      mLog("application in front: the X display went away; the settings for all "
                           "applications apply");
                      mpPort->Unwatch(fd);
                      mpActiveWindow.reset();
                      mStore.SetFrontApplicationSource(nullptr);
                  });
}

void CDriverServer::SetAsideBrokenFile(const std::string& problem)
{
    std::string movedTo, moveError;
    if (mPrefs.SetAside(movedTo, moveError))
        mLog("preferences file " + mPrefs.Path() + " is broken (" + problem + "); set aside as " +
             movedTo + "; starting from the profile's settings");
    else
    {
        // A broken file that stays in place blocks every later save, so it is never written over.
        mMaySave = false;
        mLog("preferences file " + mPrefs.Path() + " is broken (" + problem +
             ") and could not be set aside (" + moveError + "); it will not be overwritten");
    }
}

// Returns 0 when saved or when nothing changed, -1 when saving is blocked or encoding fails, and
// otherwise the write's error number.
int CDriverServer::Save()
{
    if (!mMaySave)
    {
        mLog("preferences not saved: the file there could not be read and is kept as it is");
        return -1;
    }
    if (mSavedOnce && mSavedChanges == mStore.ChangeCount())
        return 0;
    std::string text, error;
    int errorNumber = -1;
    bool encoded = false;
    // Changes under way as one are not saved before they are kept.
    mStore.WithCommittedSettings([&] { encoded = CPreferencesCodec::Encode(mStore, text, error); });
    if (!encoded)
    {
        mLog("preferences not saved: " + error);
        return -1;
    }
    if (!mPrefs.Write(text, error, errorNumber))
    {
        mLog("preferences not saved: " + error);
        return errorNumber;
    }
    mSavedChanges = mStore.ChangeCount();
    mSavedOnce = true;
    return 0;
}

// Saves on the spot when there is no port, when saving is blocked, or when nothing changed and no
// background save is running. Otherwise it flags the reply to be held and returns 0, and
// HandleRequest then puts it in a queue.
int CDriverServer::RequestSave()
{
    const bool unchanged = mSavedOnce && mSavedChanges == mStore.ChangeCount();
    if (!mpPort || !mMaySave || (unchanged && mSaving.child < 0))
        return Save();
    mHoldThisReply = true;
    return 0;
}

void CDriverServer::HandleRequest(const SPortRequest& request, std::vector<std::uint8_t>& reply)
{
    // Cleared before each request, so only a save asked for during this request holds its reply.
    mHoldThisReply = false;
    if (request.messageID == CRealTablets::kPlayMessage && request.wellFormed && mpTablets)
        return mpTablets->HandlePlay(request.bytes, reply);
    mHandler(request, reply);
    if (!mHoldThisReply)
        return;
    mHoldThisReply = false;
    SHeldSave held{mpPort->HoldReply(), reply};
    // A running save taken at the current change count already covers this request, so the request
    // rides on it. Otherwise it waits for the next save.
    if (mSaving.child >= 0 && mSaving.changes == mStore.ChangeCount())
        mSaving.done.push_back(std::move(held)); // the save under way holds all this one asks for
    else
        mSaveWaiting.push_back(std::move(held));
    // If no child process can be started, everything waiting is written in this process and
    // answered with that result.
    if (mSaving.child < 0 && !StartBackgroundSave())
        // No child to be had: write here and now rather than not at all.
        AnswerSaves(std::exchange(mSaveWaiting, {}), Save());
}

bool CDriverServer::StartBackgroundSave()
{
    int result[2];
    if (::pipe2(result, O_CLOEXEC) != 0)
        return false;
    // The child writes the settings as of this count, and only this count is recorded as saved.
    const std::uint64_t changes = mStore.ChangeCount();
    const pid_t child = ::fork();
    if (child < 0)
    {
        ::close(result[0]);
        ::close(result[1]);
        return false;
    }
    if (child == 0)
    {
        // The child: the settings as they were at the fork, written and reported. _exit, so
        // that nothing of the parent's (its socket file above all) is cleaned up from here.
        // It keeps only the log and the pipe: the port's sockets stay the parent's alone.
        ::close_range(3, static_cast<unsigned>(result[1]) - 1, 0);
        ::close_range(static_cast<unsigned>(result[1]) + 1, ~0U, 0);
        std::string text, error;
        int errorNumber = -1;
        // Only the child's copy drops the open transaction; the parent's transaction is untouched.
        mStore.AbortTransaction(); // this copy writes the settings kept so far
        if (!CPreferencesCodec::Encode(mStore, text, error))
            mLog("preferences not saved: " + error);
        else if (!mPrefs.Write(text, error, errorNumber))
            mLog("preferences not saved: " + error);
        else
            errorNumber = 0;
        [[maybe_unused]] const int ignored =
            WriteFully(result[1], &errorNumber, sizeof errorNumber);
        ::_exit(0);
    }
    ::close(result[1]);
    mSaving.child = child;
    mSaving.result.Reset(result[0]);
    mSaving.changes = changes;
    // Every reply waiting so far is answered by this save.
    mSaving.done = std::exchange(mSaveWaiting, {});
    mpPort->Watch(mSaving.result.Get(), [this] { FinishBackgroundSave(); });
    return true;
}

void CDriverServer::FinishBackgroundSave()
{
    if (mSaving.child < 0)
        return;
    int errorNumber = -1;
    // A short read, as when the child died, counts as failure -1.
    if (ReadFully(mSaving.result.Get(), &errorNumber, sizeof errorNumber) !=
        static_cast<ssize_t>(sizeof errorNumber))
    {
        errorNumber = -1;
        mLog("preferences not saved: the saving process ended before it was done");
    }
    int status = 0;
    // Reaps the child, retrying only when interrupted by a signal.
    while (::waitpid(mSaving.child, &status, 0) < 0 && errno == EINTR)
    {
    }
    mpPort->Unwatch(mSaving.result.Get());
    if (errorNumber == 0)
    {
        // Saved changes advance to the count at the fork, not the current count, so changes made
        // during the save still count as unsaved.
        mSavedChanges = mSaving.changes;
        mSavedOnce = true;
    }
    std::vector<SHeldSave> done = std::move(mSaving.done);
    // The state is reset before answering, so a save requested in the meantime can start a new
    // child.
    mSaving = SBackgroundSave();
    AnswerSaves(std::move(done), errorNumber);
    if (!mSaveWaiting.empty() && !StartBackgroundSave())
        AnswerSaves(std::exchange(mSaveWaiting, {}), Save());
}

void CDriverServer::AnswerSaves(std::vector<SHeldSave> held, int errorNumber)
{
    for (SHeldSave& save : held)
    {
        // A failed save answers with the header alone: the failure and why.
        if (errorNumber != 0)
        {
            TransitRecordReturn header;
            header.status = kErrNotSaved;
            // The detail carries a positive error number; -1 and other failures without one give
            // 0.
            header.detail = errorNumber > 0 ? static_cast<std::uint32_t>(errorNumber) : 0;
            save.reply.assign(kReplyHeaderSize, 0);
            std::memcpy(save.reply.data(), &header, sizeof header);
        }
        mpPort->SendHeldReply(save.ticket, save.reply);
    }
}

bool CDriverServer::Run()
{
    // Run blocks until the port stops. Then the tablets let go, background saves are drained, and
    // a final save is written in this process.
    const bool served = mpPort->Run();
    if (mpTablets)
        mpTablets->ReleaseAll();
    // A save under way (and any waiting for it) is finished and answered before the last one.
    while (mSaving.child >= 0)
        FinishBackgroundSave();
    // Changes still under way as one are not kept: the settings from before them are saved.
    mStore.AbortTransaction();
    const bool saved = Save() == 0;
    mLog(std::string("stopped") + (saved ? ", preferences saved" : ", preferences NOT saved"));
    return served;
}

void CDriverServer::Stop()
{
    mpPort->Stop();
}
