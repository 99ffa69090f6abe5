// Test fixture: the real tabletdriverd on a private port directory, spoken to through the link.
#pragma once

#include "link/CDataKey.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StDriverTestEnvironment.h"

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

// Builds one path segment from its three parts, with the selector defaulting to 0 and the mode to
// kAddrByIndex, so most segments need only the parameter; for example, K(4, 1) is parameter 4 at
// index 1.
inline OBJECT_KEY K(std::uint16_t parameter, std::uint32_t selector = 0,
                    std::uint32_t mode = kAddrByIndex)
{
    OBJECT_KEY key;
    key.parameter = parameter;
    key.selector = selector;
    key.mode = mode;
    return key;
}

using KeyPath = std::vector<OBJECT_KEY>;

// Adds the segments in path order, so the first element of the path is the outermost level of the
// key; an empty path gives a key with no segments.
inline CDataKey MakeKey(const KeyPath& path)
{
    CDataKey key;
    for (const OBJECT_KEY& segment : path)
        key.AddKey(segment.parameter, segment.selector, static_cast<EAddressingMode>(segment.mode));
    return key;
}

/// Identifiers the built-in default profile gives its tools and applications.
constexpr std::uint32_t kPenSerial = 80001234;
constexpr std::uint32_t kMouseSerial = 80005678;
constexpr std::uint32_t kGimpId = 1150;
constexpr std::uint32_t kKritaId = 1267;

/// Starts tabletdriverd (built-in default profile) with a temporary preferences file.
class DriverProcessTest : public ::testing::Test
{
protected:
    // Starts with no extra arguments; a fixture that needs arguments, such as a profile, overrides
    // SetUp and calls StartDriver itself.
    void SetUp() override { StartDriver(); }

    void StartDriver(const std::vector<std::string>& extra = {})
    {
        // An ASSERT inside a helper returns only from the helper, so a failed start ends this
        // function and prints the driver's log, but the calling test body keeps running.
        ASSERT_TRUE(mDriver.Start(mEnv.PortDirectory(), PrefsPath(), extra)) << mDriver.Log();
    }
    void RestartDriver(const std::vector<std::string>& extra = {})
    {
        mDriver.Stop();
        // The singletons of the test process are disposed between the stop and the start, so
        // nothing cached from the old driver run answers for the new one.
        StDriverTestEnvironment::DisposeSingletons();
        StartDriver(extra);
    }
    // The preferences file has the same path in every run, so what one driver run writes there is
    // what the next run reads after RestartDriver.
    std::string PrefsPath() const { return mFolder.File("preferences.json"); }
    /// Runs tabletctl against the driver's port directory.
    int Ctl(std::vector<std::string> args, std::string& out, std::string* err = nullptr) const
    {
        // args is taken by value, so the caller's vector is unchanged; the port directory goes
        // first so tabletctl reaches this test's driver.
        args.insert(args.begin(), {"--port-dir", mEnv.PortDirectory()});
        return RunTabletctl(args, out, err);
    }

    static OSErr16 Send(ECommand command, const KeyPath& path, std::vector<std::uint8_t>& value)
    {
        CDataKey key = MakeKey(path);
        // The vector is both the request and, for a get, the reply buffer; its size is the length
        // passed, and an empty vector sends a null pointer with length 0.
        return key.Execute(command, static_cast<std::uint16_t>(value.size()),
                           value.empty() ? nullptr : value.data());
    }
    template <typename T>
    static OSErr16 Get(const KeyPath& path, T& out, ECommand command = kCmdGet)
    {
        CDataKey key = MakeKey(path);
        return key.Execute(command, sizeof(T), &out);
    }
    template <typename T> static OSErr16 Set(const KeyPath& path, T value)
    {
        CDataKey key = MakeKey(path);
        return key.Execute(kCmdSet, sizeof(T), &value);
    }
    // Up to 8 of the reply's bytes are copied into the low-addressed end of a zeroed number, so on
    // a little-endian host a 2-byte reply of 01 00 reads as 1. A failed get is recorded with
    // EXPECT but still returns whatever is in the buffer, which starts zeroed.
    static std::uint64_t Number(const KeyPath& path, std::size_t size)
    {
        std::vector<std::uint8_t> value(size);
        EXPECT_EQ(Send(kCmdGet, path, value), kNoErr);
        std::uint64_t number = 0;
        std::memcpy(&number, value.data(), std::min<std::size_t>(size, 8));
        return number;
    }
    static std::string Text(const KeyPath& path)
    {
        // The reply buffer starts zeroed, and the string ends at the first NUL byte.
        std::vector<std::uint8_t> value(256);
        EXPECT_EQ(Send(kCmdGet, path, value), kNoErr);
        return std::string(reinterpret_cast<const char*>(value.data()));
    }
    static OSErr16 SetText(const KeyPath& path, const std::string& text)
    {
        std::vector<std::uint8_t> value(256);
        // Always sends 256 bytes with at most 255 of text, so the last byte stays 0 and ends the
        // string.
        std::memcpy(value.data(), text.data(), std::min<std::size_t>(text.size(), 255));
        return Send(kCmdSet, path, value);
    }

    // Members are destroyed in reverse order: mDriver first, then mFolder, then mEnv.
    StDriverTestEnvironment mEnv;
    CTempFolder mFolder;
    CTabletDriverProcess mDriver;
};
