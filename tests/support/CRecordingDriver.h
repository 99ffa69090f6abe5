// A stand-in driver for tests: serves the driver's port from memory and records every request.
#pragma once

#include "link/CDataKey.h"
#include "link/ECommand.h"
#include "link/OBJECT_KEY.h"
#include "link/ResultCodes.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

class CMessagePortServer;
struct SPortRequest;

/// One request as the driver received it.
struct SRecordedRequest
{
    ECommand command = kCmdNone;
    std::string path; ///< the key path, as CRecordingDriver::PathText writes it
    std::uint32_t size = 0;
    std::vector<std::uint8_t> value;
};

/// Serves the driver's primary port name in a port directory on a background thread. It answers
/// from an in-memory map of key path to value bytes:
/// - get: the stored bytes as they are (so a stored value of the wrong size gives a reply of the
///   wrong size); a path never set reads as zeros of the requested size;
/// - set: stores the value and echoes it; create and delete: 0, echoing the value;
/// - get-default: the stored default, or 512 when the path has none.
/// A scripted result code for a command on a path overrides all of this. Every request is
/// recorded in order; all of it is safe to use from the test's thread while the server runs.
class CRecordingDriver
{
public:
    /// Starts serving in directory (empty: the current port directory, $MESSAGE_PORT_DIR).
    /// Check IsServing, or Error for why not.
    explicit CRecordingDriver(const std::string& directory = {});
    ~CRecordingDriver();
    CRecordingDriver(const CRecordingDriver&) = delete;
    CRecordingDriver& operator=(const CRecordingDriver&) = delete;

    bool IsServing() const { return mpServer != nullptr; }
    const std::string& Error() const { return mError; }

    /// A key path as text: "param.selector" per segment joined by '/', with "@mode" after a
    /// segment whose mode is not by-index. The empty path is "".
    static std::string PathText(const OBJECT_KEY* keys);
    static std::string PathText(const CDataKey& key) { return PathText(key.Segments()); }
    /// The key a path text names: the inverse of PathText.
    static CDataKey KeyOf(const std::string& text);

    void SetValue(const CDataKey& key, std::vector<std::uint8_t> value);
    void SetDefault(const CDataKey& key, std::vector<std::uint8_t> value);
    /// The stored value, empty if none.
    std::vector<std::uint8_t> Value(const CDataKey& key) const;
    /// Answers command on key's path with result (no value) until cleared; 0 clears it.
    void ScriptResult(const CDataKey& key, ECommand command, OSErr16 result);

    template <typename T> void SetValueOf(const CDataKey& key, const T& value)
    {
        SetValue(key, BytesOf(value));
    }
    template <typename T> void SetDefaultOf(const CDataKey& key, const T& value)
    {
        SetDefault(key, BytesOf(value));
    }
    /// The stored value as a T (zero when none or too short).
    template <typename T> T ValueOf(const CDataKey& key) const
    {
        T out{};
        const std::vector<std::uint8_t> bytes = Value(key);
        if (bytes.size() >= sizeof out)
            std::memcpy(&out, bytes.data(), sizeof out);
        return out;
    }
    template <typename T> static std::vector<std::uint8_t> BytesOf(const T& value)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        return std::vector<std::uint8_t>(bytes, bytes + sizeof value);
    }

    /// Every request so far, in order of arrival.
    std::vector<SRecordedRequest> Requests() const;
    /// Only those of command (kCmdNone: all), and only those on key's path when one is given.
    std::vector<SRecordedRequest> Requests(ECommand command, const CDataKey* key = nullptr) const;
    /// The paths of the requests of command (kCmdNone: all), in order.
    std::vector<std::string> Paths(ECommand command) const;
    void ClearRequests();
    /// Stops or resumes recording (long benchmark runs need not keep every request).
    void SetRecording(bool recording);

private:
    void Handle(const SPortRequest& packet, std::vector<std::uint8_t>& reply);

    std::unique_ptr<CMessagePortServer> mpServer;
    std::thread mThread;
    std::string mError;

    mutable std::mutex mMutex;
    std::map<std::string, std::vector<std::uint8_t>> mValues;
    std::map<std::string, std::vector<std::uint8_t>> mDefaults;
    std::map<std::tuple<std::string, ECommand>, OSErr16> mScripted;
    std::vector<SRecordedRequest> mRequests;
    bool mRecording = true;
};
