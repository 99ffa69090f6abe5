// The recording stand-in driver: request handling and the request log.
#include "tests/support/CRecordingDriver.h"

#include "link/CMacOSXDriverInterface.h"
#include "link/CTransitRequest.h"
#include "platform/messageport/CMessagePortServer.h"
#include "platform/messageport/UPortDirectory.h"

namespace
{
// The value is empty by default, which gives a reply that carries only a result code.
void Reply(std::vector<std::uint8_t>& reply, OSErr16 result,
           const std::vector<std::uint8_t>& value = {})
{
    CTransitRequest::MakeReply(result, value, reply);
}
} // namespace

CRecordingDriver::CRecordingDriver(const std::string& directory)
{
    // If the server cannot be created, mpServer stays null, mError says why, and no thread starts.
    // The destructor relies on this.
    const std::string dir = directory.empty() ? UPortDirectory::Path() : directory;
    // The handler runs on the server thread, which is why Handle and every accessor take mMutex.
    mpServer = CMessagePortServer::CreateIn(
        dir, CMacOSXDriverInterface::kPrimaryPortName,
        [this](const SPortRequest& request, std::vector<std::uint8_t>& reply)
        { Handle(request, reply); },
        mError);
    if (mpServer)
        mThread = std::thread([server = mpServer.get()] { server->Run(); });
}

CRecordingDriver::~CRecordingDriver()
{
    if (mpServer)
    {
        mpServer->Stop();
        mThread.join();
    }
}

// The loop stops at a null array, after kKeySlots keys, or at the first empty key. For example,
// parameter 3, selector 7 by index followed by parameter 5, selector 2 in mode m gives
// "3.7/5.2@m".
std::string CRecordingDriver::PathText(const OBJECT_KEY* keys)
{
    std::string text;
    for (std::uint16_t i = 0; keys != nullptr && i < kKeySlots && !keys[i].IsEmpty(); ++i)
    {
        if (!text.empty())
            text += '/';
        text += std::to_string(keys[i].parameter) + '.' + std::to_string(keys[i].selector);
        if (keys[i].mode != kAddrByIndex)
            text += '@' + std::to_string(keys[i].mode);
    }
    return text;
}

void CRecordingDriver::Handle(const SPortRequest& packet, std::vector<std::uint8_t>& reply)
{
    CTransitRequest parsed;
    // A malformed packet is refused before recording, so it never appears in Requests.
    if (const OSErr16 err = CTransitRequest::Parse(packet.bytes, parsed);
        !packet.wellFormed || err != kNoErr)
        return Reply(reply, kErrMalformed);

    SRecordedRequest request;
    request.command = parsed.Command();
    request.path = PathText(parsed.Keys());
    request.size = static_cast<std::uint32_t>(parsed.Value().size());
    request.value.assign(parsed.Value().begin(), parsed.Value().end());

    // Recording happens before the scripted check, so requests answered by a script are still
    // recorded.
    std::lock_guard lock(mMutex);
    if (mRecording)
        mRequests.push_back(request);

    // A scripted result wins over every command. Its reply carries no value, not even for get.
    if (const auto scripted = mScripted.find({request.path, request.command});
        scripted != mScripted.end())
        return Reply(reply, scripted->second);

    switch (request.command)
    {
    case kCmdGet:
        if (const auto found = mValues.find(request.path); found != mValues.end())
            return Reply(reply, kNoErr, found->second);
        // With nothing stored, get returns zeros of the requested size. For example, a 4-byte get
        // yields four zero bytes.
        return Reply(reply, kNoErr, std::vector<std::uint8_t>(request.size, 0));
    case kCmdGetDefault:
        if (const auto found = mDefaults.find(request.path); found != mDefaults.end())
            return Reply(reply, kNoErr, found->second);
        // With no default stored, get-default replies kErrNotFound.
        return Reply(reply, kErrNotFound);
    case kCmdSet:
        mValues[request.path] = request.value;
        return Reply(reply, kNoErr, request.value);
    default:
        // Any other command echoes its value without storing anything.
        return Reply(reply, kNoErr, request.value);
    }
}

void CRecordingDriver::SetValue(const CDataKey& key, std::vector<std::uint8_t> value)
{
    std::lock_guard lock(mMutex);
    // Values are keyed by PathText, the same text Handle builds, so a key set here matches the
    // driver's requests for it.
    mValues[PathText(key)] = std::move(value);
}

void CRecordingDriver::SetDefault(const CDataKey& key, std::vector<std::uint8_t> value)
{
    std::lock_guard lock(mMutex);
    mDefaults[PathText(key)] = std::move(value);
}

std::vector<std::uint8_t> CRecordingDriver::Value(const CDataKey& key) const
{
    std::lock_guard lock(mMutex);
    const auto found = mValues.find(PathText(key));
    return found != mValues.end() ? found->second : std::vector<std::uint8_t>{};
}

void CRecordingDriver::ScriptResult(const CDataKey& key, ECommand command, OSErr16 result)
{
    std::lock_guard lock(mMutex);
    // kNoErr removes the script for this path and command. Any other code replaces the one stored
    // before.
    if (result == kNoErr)
        mScripted.erase({PathText(key), command});
    else
        mScripted[{PathText(key), command}] = result;
}

std::vector<SRecordedRequest> CRecordingDriver::Requests() const
{
    std::lock_guard lock(mMutex);
    return mRequests;
}

std::vector<SRecordedRequest> CRecordingDriver::Requests(ECommand command,
                                                         const CDataKey* key) const
{
    // The path is built before the lock is taken. A null key matches every path, and kCmdNone
    // matches every command.
    const std::string path = key != nullptr ? PathText(*key) : std::string();
    std::vector<SRecordedRequest> matching;
    std::lock_guard lock(mMutex);
    for (const SRecordedRequest& request : mRequests)
        if ((command == kCmdNone || request.command == command) &&
            (key == nullptr || request.path == path))
            matching.push_back(request);
    return matching;
}

void CRecordingDriver::ClearRequests()
{
    std::lock_guard lock(mMutex);
    mRequests.clear();
}

void CRecordingDriver::SetRecording(bool recording)
{
    std::lock_guard lock(mMutex);
    mRecording = recording;
}

// Each '/'-separated segment is read as parameter before '.', selector up to '@' or the end, and
// mode after '@'. When there is no '@', at - dot - 1 wraps around and substr takes the rest. Empty
// text gives an empty key, and a non-numeric part makes stoul throw.
CDataKey CRecordingDriver::KeyOf(const std::string& text)
{
    CDataKey key;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string segment = text.substr(start, end - start);
        const std::size_t dot = segment.find('.');
        const std::size_t at = segment.find('@');
        const auto parameter = static_cast<std::uint16_t>(std::stoul(segment.substr(0, dot)));
        const auto selector =
            static_cast<std::uint32_t>(std::stoul(segment.substr(dot + 1, at - dot - 1)));
        const auto mode = at == std::string::npos
                              ? kAddrByIndex
                              : static_cast<EAddressingMode>(std::stoul(segment.substr(at + 1)));
        key.AddKey(parameter, selector, mode);
        start = end + 1;
    }
    return key;
}

std::vector<std::string> CRecordingDriver::Paths(ECommand command) const
{
    std::vector<std::string> paths;
    // Going through Requests takes the lock and copies, so the log may grow while the paths are
    // gathered.
    for (const SRecordedRequest& request : Requests(command))
        paths.push_back(request.path);
    return paths;
}
