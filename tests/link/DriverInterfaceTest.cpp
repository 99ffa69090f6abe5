// The driver interface singleton: port names, reconnection, the factory seam and the pane's
// own version.
#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "link/CMacOSXDriverInterface.h"
#include "link/CObjectFactory.h"
#include "link/CTransitRequest.h"
#include "tests/support/CPortServerThread.h"
#include "tests/support/StEnvironmentVariable.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;

/// Answers every get with the 4-byte value given, and everything else with 0.
CMessagePortServer::Handler AnswerWith(std::uint32_t answer)
{
    // Only a request that parses, is a get, and carries a 4-byte value has its value replaced by
    // answer, in host byte order. Any other request has its own value echoed back with Parse's
    // result.
    return [answer](const SPortRequest& packet, Bytes& reply)
    {
        CTransitRequest request;
        OSErr16 result = CTransitRequest::Parse(packet.bytes, request);
        Bytes value(request.Value().begin(), request.Value().end());
        if (result == kNoErr && request.Command() == kCmdGet && value.size() == 4)
            std::memcpy(value.data(), &answer, 4);
        CTransitRequest::MakeReply(result, value, reply);
    };
}

class DriverInterfaceTest : public ::testing::Test
{
protected:
    // Both singletons are disposed so that no interface or factory from one test serves the next.
    void TearDown() override
    {
        CDriverInterface::DisposeInstance();
        CObjectFactory::DisposeInstance();
    }
    static OSErr16 Read(CDataKey& key, std::uint32_t& value)
    {
        return key.Execute(kCmdGet, sizeof value, &value);
    }
    CTempPortDirectory mDir;
};

TEST_F(DriverInterfaceTest, WithoutADriverEveryRequestFailsUntilItAppears)
{
    // No server is running under either port name yet, so no interface can be made.
    EXPECT_EQ(CDriverInterface::Instance(), nullptr);
    CDataKey key;
    key.AddKey(3, 0);
    std::uint32_t value = 0;
    EXPECT_EQ(Read(key, value), kErrNoDriverInterface);
    EXPECT_EQ(Read(key, value), kErrNoDriverInterface);

    // The next Read succeeds, so the earlier failures left nothing cached that would block a later
    // connection.
    CPortServerThread driver(mDir.Path(), CMacOSXDriverInterface::kPrimaryPortName, AnswerWith(6));
    EXPECT_EQ(Read(key, value), kNoErr) << "the next request connects without a restart";
    EXPECT_EQ(value, 6u);
}

TEST_F(DriverInterfaceTest, PortNamesInOrderOfPreference)
{
    struct Row
    {
        const char* what;
        bool primary;
        bool fallback;
        std::uint32_t answer;
    } rows[] = {
        {"only the fallback", false, true, 2},
        {"both", true, true, 1},
        {"only the primary", true, false, 1},
    };
    // The server that answers shows which port was chosen. With both running, the primary's answer
    // 1 wins, and the fallback is used only when the primary is missing. DisposeInstance forces
    // the next row to connect again, and each row's servers end with the loop body.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::unique_ptr<CPortServerThread> primary, fallback;
        if (row.primary)
            primary = std::make_unique<CPortServerThread>(
                mDir.Path(), CMacOSXDriverInterface::kPrimaryPortName, AnswerWith(1));
        if (row.fallback)
            fallback = std::make_unique<CPortServerThread>(
                mDir.Path(), CMacOSXDriverInterface::kFallbackPortName, AnswerWith(2));
        CDataKey key;
        key.AddKey(3, 0);
        std::uint32_t value = 0;
        EXPECT_EQ(Read(key, value), kNoErr);
        EXPECT_EQ(value, row.answer);
        CDriverInterface::DisposeInstance();
    }
    // With neither server running, a fresh interface fails Init with kErrNoDriverPort.
    CMacOSXDriverInterface bare;
    EXPECT_EQ(bare.Init(), kErrNoDriverPort);
}

TEST_F(DriverInterfaceTest, DriverThatRestartsIsReachedAgain)
{
    CDataKey key;
    key.AddKey(3, 0);
    std::uint32_t value = 0;
    {
        CPortServerThread driver(mDir.Path(), CMacOSXDriverInterface::kPrimaryPortName,
                                 AnswerWith(5));
        ASSERT_EQ(Read(key, value), kNoErr);
    }
    // The connection made to the first server fails once that server has gone, and the next Read
    // reaches the new server started under the same name.
    EXPECT_EQ(Read(key, value), kErrGeneric) << "the driver is gone";
    CPortServerThread driver(mDir.Path(), CMacOSXDriverInterface::kPrimaryPortName, AnswerWith(7));
    EXPECT_EQ(Read(key, value), kNoErr);
    EXPECT_EQ(value, 7u);
}

/// An interface that answers every request itself and counts them.
class CCountingInterface : public CDriverInterface
{
public:
    // mSent refers to the factory's counter, so the count outlives disposed interfaces.
    explicit CCountingInterface(OSErr16 initResult, int& sent) : mInit(initResult), mSent(sent) {}
    OSErr16 SendToDriver(ECommand, const OBJECT_KEY*, std::uint32_t, void*) override
    {
        ++mSent;
        return kNoErr;
    }
    OSErr16 GetControlPanelVersion(FileVersion&) override { return kNoErr; }
    OSErr16 Init() override { return mInit; }

private:
    OSErr16 mInit;
    int& mSent;
};

class CTestFactory : public CObjectFactory
{
public:
    std::vector<OSErr16> initResults; // one per interface made, in order
    int made = 0;
    int sent = 0;
    CDriverInterface* CreateDriverInterface() override
    {
        // initResults is used in creation order; past its end, Init returns 0.
        const OSErr16 init = made < static_cast<int>(initResults.size()) ? initResults[made] : 0;
        ++made;
        return new CCountingInterface(init, sent);
    }
    CEventTranslator* CreateEventTranslator() override { return nullptr; }
    CStringManager* CreateStringManager() override { return nullptr; }
};

TEST_F(DriverInterfaceTest, FailedInitKeepsNothingAndTheNextCallTriesAgain)
{
    auto owned = std::make_unique<CTestFactory>();
    CTestFactory* factory = owned.get();
    // The first Init returns 1032, so the first Instance call gives null and keeps nothing. The
    // second call makes a new interface, whose Init returns 0. The third call reuses it, so made
    // stays 2.
    factory->initResults = {1032, 0};
    CObjectFactory::InstallInstance(std::move(owned));
    EXPECT_EQ(CObjectFactory::Instance(), factory);

    EXPECT_EQ(CDriverInterface::Instance(), nullptr);
    CDriverInterface* made = CDriverInterface::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CDriverInterface::Instance(), made) << "kept once Init succeeded";
    EXPECT_EQ(factory->made, 2);
}

TEST_F(DriverInterfaceTest, CopiedKeyLooksUpItsOwnInterface)
{
    auto owned = std::make_unique<CTestFactory>();
    CTestFactory* factory = owned.get();
    CObjectFactory::InstallInstance(std::move(owned));
    CDataKey key;
    key.AddKey(3, 0);
    // This Execute makes the first interface: made 1, sent 1.
    ASSERT_EQ(key.Execute(kCmdDelete, 0, nullptr), kNoErr);
    // Replacing the interface would leave a shared cache pointing at a destroyed object.
    CDriverInterface::DisposeInstance();
    // The copy must ask for the current interface, which makes a second one (made 2), instead of
    // reusing a pointer copied from key.
    CDataKey copy(key);
    EXPECT_EQ(copy.Execute(kCmdDelete, 0, nullptr), kNoErr);
    EXPECT_EQ(factory->made, 2);
    EXPECT_EQ(factory->sent, 2);
}

TEST_F(DriverInterfaceTest, ControlPanelVersionComesFromThePaneBundle)
{
    const std::string root = mDir.Path() + "/bundles";
    StEnvironmentVariable bundlePath("PENVIA_BUNDLE_PATH", root);
    CMacOSXDriverInterface link;
    // The 9s show whether a failed call writes to version.
    FileVersion version{9, 9, 9, 9, 9};
    EXPECT_EQ(link.GetControlPanelVersion(version), kErrGeneric);
    EXPECT_EQ(version, (FileVersion{9, 9, 9, 9, 9})) << "untouched without a bundle";

    struct Row
    {
        const char* text;
        FileVersion expected;
    } rows[] = {
        {"5.1.2b3", {5, 1, 2, 1, 3}}, {"5.1.2fc4", {5, 1, 2, 2, 4}}, {"5.1.2", {5, 1, 2, 2, 0}},
        {"6.0.1a7", {6, 0, 1, 0, 7}}, {"6.0.1d8", {6, 0, 1, 0, 8}},
    };
    std::filesystem::create_directories(root + "/Penvia.prefPane/Contents");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // The plist is rewritten for each row while the same link object reads it, so the version
        // is read again on every call.
        std::ofstream(root + "/Penvia.prefPane/Contents/Info.plist")
            << "<plist><dict><key>CFBundleIdentifier</key><string>com.kolvo.Penvia</string>"
            << "<key>CFBundleVersion</key><string>" << row.text << "</string></dict></plist>";
        ASSERT_EQ(link.GetControlPanelVersion(version), kNoErr);
        EXPECT_EQ(version, row.expected);
    }
}
} // namespace
