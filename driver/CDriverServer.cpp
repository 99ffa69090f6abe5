// The driver process: its settings, its preferences file and its message port.
#include "driver/CDriverServer.h"

#include "driver/CPreferencesCodec.h"
#include "platform/messageport/CMessagePortServer.h"
#include "platform/messageport/UPortDirectory.h"

#include <cstdio>

namespace
{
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
    mStore.SetSaveHandler([this] { return Save(); });
}

CDriverServer::~CDriverServer() = default;

std::unique_ptr<CDriverServer> CDriverServer::Create(const SDriverOptions& options,
                                                     std::function<void(const std::string&)> log,
                                                     std::string& error)
{
    SDeviceProfile profile;
    if (options.profilePath.empty())
        profile = CDeviceProfile::BuiltInDefault();
    else if (!CDeviceProfile::Load(options.profilePath, profile, error))
        return nullptr;

    std::unique_ptr<CDriverServer> server(new CDriverServer(
        std::move(profile),
        options.prefsPath.empty() ? CPreferencesFile::DefaultPath() : options.prefsPath,
        std::move(log)));
    server->LoadPreferences();

    const std::string directory =
        options.portDirectory.empty() ? UPortDirectory::Path() : options.portDirectory;
    const std::string name = options.fallbackName ? kFallbackPortName : kPrimaryPortName;
    CDriverServer* self = server.get();
    server->mpPort = CMessagePortServer::CreateIn(
        directory, name,
        [self](const SPortRequest& request, std::vector<std::uint8_t>& reply)
        { self->mHandler(request, reply); },
        error);
    if (!server->mpPort)
        return nullptr;
    server->mpPort->SetLogger(server->mLog);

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
    for (std::size_t i = 0; i < warnings.size() && i < 5; ++i)
        mLog("preferences: skipped " + warnings[i]);
    if (warnings.size() > 5)
        mLog("preferences: skipped " + std::to_string(warnings.size() - 5) + " more");
    mSavedChanges = mStore.ChangeCount();
    mSavedOnce = true;
}

void CDriverServer::SetAsideBrokenFile(const std::string& problem)
{
    std::string movedTo, moveError;
    if (mPrefs.SetAside(movedTo, moveError))
        mLog("preferences file " + mPrefs.Path() + " is broken (" + problem + "); set aside as " +
             movedTo + "; starting from the profile's settings");
    else
    {
        mMaySave = false;
        mLog("preferences file " + mPrefs.Path() + " is broken (" + problem +
             ") and could not be set aside (" + moveError + "); it will not be overwritten");
    }
}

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
    if (!CPreferencesCodec::Encode(mStore, text, error))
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

bool CDriverServer::Run()
{
    const bool served = mpPort->Run();
    const bool saved = Save() == 0;
    mLog(std::string("stopped") + (saved ? ", preferences saved" : ", preferences NOT saved"));
    return served;
}

void CDriverServer::Stop()
{
    mpPort->Stop();
}
