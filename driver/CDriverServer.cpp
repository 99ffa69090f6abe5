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
    if (options.driverVersion)
        profile.driverVersion = *options.driverVersion;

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
    case CPreferencesFile::EReadResult::kRead:
        break;
    }
    std::vector<std::string> warnings;
    if (!CPreferencesCodec::Decode(text, mStore, error, warnings))
    {
        std::string movedTo, moveError;
        if (mPrefs.SetAside(movedTo, moveError))
            mLog("preferences file " + mPrefs.Path() + " is broken (" + error + "); set aside as " +
                 movedTo + "; starting from the profile's settings");
        else
        {
            mMaySave = false;
            mLog("preferences file " + mPrefs.Path() + " is broken (" + error +
                 ") and could not be set aside (" + moveError + "); it will not be overwritten");
        }
        return;
    }
    for (std::size_t i = 0; i < warnings.size() && i < 5; ++i)
        mLog("preferences: skipped " + warnings[i]);
    if (warnings.size() > 5)
        mLog("preferences: skipped " + std::to_string(warnings.size() - 5) + " more");
    mSavedChanges = mStore.ChangeCount();
    mSavedOnce = true;
}

bool CDriverServer::Save()
{
    if (!mMaySave)
        return false;
    if (mSavedOnce && mSavedChanges == mStore.ChangeCount())
        return true;
    std::string error;
    if (!mPrefs.Write(CPreferencesCodec::Encode(mStore), error))
    {
        mLog("preferences not saved: " + error);
        return false;
    }
    mSavedChanges = mStore.ChangeCount();
    mSavedOnce = true;
    return true;
}

bool CDriverServer::Run()
{
    const bool served = mpPort->Run();
    const bool saved = Save();
    mLog(std::string("stopped") + (saved ? ", preferences saved" : ", preferences NOT saved"));
    return served;
}

void CDriverServer::Stop()
{
    mpPort->Stop();
}
