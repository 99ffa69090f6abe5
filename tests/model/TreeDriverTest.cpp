// The driver root, tablets and tools over the real tabletdriverd as its state moves: records of
// one pen grouped, records and applications deleted elsewhere, a tablet that goes, a tool met
// for the first time while the tree is held, and a per-application record across a restart.
#include "model/CAppObject.h"
#include "model/CDriverObject.h"
#include "model/CMetaFunctions.h"
#include "model/CMetaTransducer.h"
#include "model/CTabletObject.h"
#include "model/CTransducer.h"
#include "model/UItemAccess.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "tests/support/StEnvironmentVariable.h"
#include "values/CDriverData.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{
constexpr std::uint32_t kPenSerial = 80001234;
constexpr std::uint32_t kMouseSerial = 80005678;
constexpr std::uint32_t kInkscapeId = 2080;
constexpr std::uint32_t kGimpId = 1150;
constexpr std::uint32_t kKritaId = 1267;

class TreeDriverTest : public ::testing::Test
{
protected:
    // Destroys the root in the destructor body, before any member is destroyed, so it goes while
    // the driver process, temp folder and environment it was built over are all still up.
    ~TreeDriverTest() override { mRoot.reset(); }

    /// Starts the driver (built-in default profile unless a profile text is given), holds the
    /// tools out of proximity and starts a root on it.
    void Start(const std::string& profile = {})
    {
        std::vector<std::string> arguments;
        if (!profile.empty())
        {
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the driver is started and reads it.
            std::ofstream(mFolder.File("profile.json")) << profile;
            arguments = {"--profile", mFolder.File("profile.json")};
        }
        // Kept so that Restart starts the driver with the same profile; an empty list means the
        // built-in default.
        mArguments = arguments;
        ASSERT_TRUE(
            mDriver.Start(mEnvironment.PortDirectory(), mFolder.File("prefs.json"), arguments))
            << mDriver.Log();
        std::string out;
        // Only tablet 0 is held out here; the output is not checked, and Ctl already records a
        // failing status.
        Ctl({"tool", "0", "out"}, out);
        StartRoot();
    }
    void StartRoot()
    {
        mRoot = std::make_unique<CDriverObject>();
        // SetDriverObject gets each new root before its Init reads the tree, the same order
        // WholeTreeWalkTest::SetUp uses.
        SetDriverObject(mRoot.get());
        ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
    }
    void Restart()
    {
        // The old root goes before the driver stops, and the singletons are disposed before the
        // new start, so the new root is built only from the restarted driver.
        mRoot.reset();
        mDriver.Stop();
        StDriverTestEnvironment::DisposeSingletons();
        // The same prefs.json is passed again, so settings the driver saved before the stop are
        // there to be read back; ARecordMadeForAnApplicationSurvivesADriverRestart depends on
        // this.
        ASSERT_TRUE(
            mDriver.Start(mEnvironment.PortDirectory(), mFolder.File("prefs.json"), mArguments))
            << mDriver.Log();
        StartRoot();
    }
    int Ctl(std::vector<std::string> args, std::string& out)
    {
        // Every command is pointed at this test's driver through its port folder; a call adds only
        // its own arguments, such as {"tool", "0", "out"}.
        args.insert(args.begin(), {"--port-dir", mEnvironment.PortDirectory()});
        std::string err;
        const int status = RunTabletctl(args, out, &err);
        // EXPECT rather than ASSERT: a failing command is reported with its stderr, but the test
        // goes on and the status is handed back to the caller.
        EXPECT_EQ(status, 0) << err;
        return status;
    }
    CTabletObject* Tablet(std::uint32_t position)
    {
        // Gives nullptr when the subordinate at that position is not a CTabletObject, so callers
        // assert on it before use.
        return dynamic_cast<CTabletObject*>(mRoot->GetSubordinate(position, kSubPrimary));
    }
    CMetaTransducer* Tool(CTabletObject& tablet, std::uint32_t position)
    {
        return dynamic_cast<CMetaTransducer*>(tablet.GetSubordinate(position, kSubPrimary));
    }
    /// The application identifiers of a tool's records, in list order.
    static std::vector<std::uint32_t> Applications(CMetaTransducer& tool)
    {
        std::vector<std::uint32_t> identifiers;
        const std::uint32_t count = tool.GetNumberSubordinate(kSubPrimary);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // Starts at a value no record carries, so a record whose read fails shows up in the
            // list rather than passing as 0, the value of the record for all applications.
            std::uint32_t identifier = 0xFFFFFFFF;
            UItemAccess::Read(*tool.GetSubordinate(i, kSubPrimary), kItemToolAppID, identifier);
            identifiers.push_back(identifier);
        }
        return identifiers;
    }
    template <typename T> static T Value(CDataGrouping& grouping, EDriverDataItem item)
    {
        // Value-initialised, so after a failed read the caller gets zero, and the EXPECT names the
        // item that failed.
        T value{};
        EXPECT_EQ(UItemAccess::Read(grouping, item, value), kNoErr) << "item " << item;
        return value;
    }

    StDriverTestEnvironment mEnvironment;
    CTempFolder mFolder;
    CTabletDriverProcess mDriver;
    std::vector<std::string> mArguments;
    /// The string manager reads the pane bundle of the build tree.
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    // Declared last, so it is built after mBundlePath has set the bundle folder; it stays null
    // until StartRoot.
    std::unique_ptr<CDriverObject> mRoot;
};

TEST_F(TreeDriverTest, RecordsOfOnePenAreOneToolWithARecordPerApplication)
{
    Start();
    CTabletObject* tablet = Tablet(0);
    ASSERT_NE(tablet, nullptr);
    // Three subordinates: the function sets at position 0, the pen at 1 and the mouse at 2.
    ASSERT_EQ(tablet->GetNumberSubordinate(kSubPrimary), 3u);
    CMetaTransducer* pen = Tool(*tablet, 1);
    CMetaTransducer* mouse = Tool(*tablet, 2);
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(Value<std::uint32_t>(*pen, kItemToolSerialID), kPenSerial);
    EXPECT_EQ(Value<std::uint32_t>(*mouse, kItemToolSerialID), kMouseSerial);
    EXPECT_EQ(Applications(*pen), (std::vector<std::uint32_t>{0, kKritaId, kInkscapeId}));
    EXPECT_EQ(Applications(*mouse), (std::vector<std::uint32_t>{0, kInkscapeId}));
    // Three pen records plus two mouse records give 5.
    EXPECT_EQ(tablet->TotalTransducerCount(), 5u);
    // Gives the position in the pen's record list: kInkscapeId is third in {0, kKritaId,
    // kInkscapeId}, so 2.
    EXPECT_EQ(pen->FindSubordinateByID(kInkscapeId), 2u);
    EXPECT_EQ(dynamic_cast<CMetaFunctions*>(tablet->GetSubordinate(0, kSubPrimary))
                  ->GetNumberSubordinate(kSubPrimary),
              2u); // for all applications and for Krita

    // The name shown for a tool the driver has no name for is its type's.
    char name[256] = {};
    EXPECT_EQ(UItemAccess::Read(*mouse, kItemToolDisplayName, name), kNoErr);
    EXPECT_NE(name[0], '\0');
}

TEST_F(TreeDriverTest, ARecordDeletedElsewhereLeavesItsToolAtTheNextCount)
{
    Start();
    CTabletObject* tablet = Tablet(0);
    ASSERT_NE(tablet, nullptr);
    ASSERT_EQ(tablet->GetNumberSubordinate(kSubPrimary), 3u);
    CMetaTransducer* pen = Tool(*tablet, 1);
    ASSERT_EQ(pen->GetNumberSubordinate(kSubPrimary), 3u);
    // Held so the test can check that the same object moves from position 2 to 1, rather than a
    // new one being built.
    CDataGrouping* inkscape = pen->GetSubordinate(2, kSubPrimary);

    std::string out;
    Ctl({"set", "tablet:0/record:2/172", "0"}, out); // Krita's record of the pen
    // The change made through tabletctl is seen in the tree without a new root.
    EXPECT_EQ(pen->GetNumberSubordinate(kSubPrimary), 2u);
    EXPECT_EQ(pen->RemovedCount(), 1u);
    EXPECT_EQ(pen->GetSubordinate(1, kSubPrimary), inkscape);
    EXPECT_EQ(tablet->GetNumberSubordinate(kSubPrimary), 3u);
    // Still 5, although the pen now has 2 records and the mouse 2: the removed record is still
    // counted, which matches RemovedCount of 1.
    EXPECT_EQ(tablet->TotalTransducerCount(), 5u);

    // Deleting the mouse from the pane: all its records go, and so does the tool.
    ASSERT_EQ(tablet->DeleteSubordinate(2, kSubPrimary), kNoErr);
    EXPECT_EQ(tablet->GetNumberSubordinate(kSubPrimary), 2u);
    // Read back through tabletctl, which prints the value followed by a newline.
    Ctl({"get", "tablet:0/251:4"}, out);
    EXPECT_EQ(out, "2\n");
}

TEST_F(TreeDriverTest, AnApplicationDeletedElsewhereTakesItsRecordsAndFunctionSetAlong)
{
    Start();
    ASSERT_EQ(mRoot->GetNumberSubordinate(kSubApplications), 3u);
    CTabletObject* tablet = Tablet(0);
    ASSERT_NE(tablet, nullptr);
    ASSERT_EQ(tablet->GetNumberSubordinate(kSubPrimary), 3u);
    CMetaTransducer* pen = Tool(*tablet, 1);
    ASSERT_EQ(pen->GetNumberSubordinate(kSubPrimary), 3u);
    auto* sets = dynamic_cast<CMetaFunctions*>(tablet->GetSubordinate(0, kSubPrimary));
    ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u);
    CAppObject* krita = mRoot->GetApplicationByAppID(kKritaId);
    ASSERT_NE(krita, nullptr);
    // Taken before the delete, because the tabletctl path addresses the application by its
    // position.
    const std::uint32_t kritaPosition = mRoot->GetIndexOfAppObject(krita);

    std::string out;
    Ctl({"delete", "apps/142:" + std::to_string(kritaPosition)}, out);
    EXPECT_EQ(mRoot->GetNumberSubordinate(kSubApplications), 2u);
    EXPECT_EQ(mRoot->GetApplicationByAppID(kKritaId), nullptr);
    EXPECT_NE(mRoot->GetApplicationByAppID(kGimpId), nullptr);
    // The pen loses only its kKritaId record; the record for all applications and the kInkscapeId
    // record stay, in their order.
    EXPECT_EQ(Applications(*pen), (std::vector<std::uint32_t>{0, kInkscapeId}));
    // Down from 2 to 1: the set for all applications remains.
    EXPECT_EQ(sets->GetNumberSubordinate(kSubPrimary), 1u);
}

TEST_F(TreeDriverTest, ATabletThatGoesLeavesAGapInTheDriverIndexes)
{
    // Read whole into a string so that Start writes it to the temp folder; if the file is missing,
    // the string is empty, Start uses the built-in default, and the 2-tablet assertion fails.
    std::ifstream file(PENVIA_SOURCE_DIR "/driver/profiles/two-tablets.json");
    std::string profile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Start(profile);
    ASSERT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 2u);
    CTabletObject* second = Tablet(1);
    ASSERT_NE(second, nullptr);

    std::string out;
    Ctl({"set", "tablet:0/172", "0"}, out);
    EXPECT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 1u);
    // The remaining tablet moves up to position 0 in the tree as the same object.
    EXPECT_EQ(Tablet(0), second);
    // Its driver index stays 1, so positions in the tree and indexes in the driver differ from
    // here on.
    EXPECT_EQ(second->DriverIndex(), 1u);
    EXPECT_EQ(CDataKey(second->Key()).Depth(), 1u);
    EXPECT_EQ(Value<std::uint16_t>(*second, kItemTabletModel), 272u);
    // The next index follows the highest one handed out, not the number of tablets, so index 0 is
    // not given again.
    EXPECT_EQ(mRoot->NextTabletIndex(), 2u);

    // The pane asks the driver to forget the last tablet too.
    ASSERT_EQ(mRoot->DeleteSubordinate(0, kSubPrimary), kNoErr);
    EXPECT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 0u);
    CDriverData* shown = nullptr;
    // A fresh root over a driver that now has no tablets; its selected row must read kNoTablet.
    StartRoot();
    ASSERT_EQ(mRoot->GetDriverDataItem(kItemSelectedRow, shown), kNoErr);
    std::uint16_t position = 0;
    EXPECT_EQ(shown->GetValue(&position), kNoErr);
    EXPECT_EQ(position, CDriverObject::kNoTablet);
}

TEST_F(TreeDriverTest, AToolInProximityForTheFirstTimeIsANewToolAtTheNextCount)
{
    // Tool 1 is marked "known": false, so at start the tablet holds only the function sets and the
    // pen.
    Start(R"json({
      "tablets": [{
        "tools": [
          {"type": 2, "serial": 80001234},
          {"type": 7, "serial": 555001, "known": false}
        ],
        "popupMenu": [{"kind": 0, "title": "Copy", "keystroke": "ctrl+c"}]
      }]
    })json");
    CTabletObject* tablet = Tablet(0);
    ASSERT_NE(tablet, nullptr);
    ASSERT_EQ(tablet->GetNumberSubordinate(kSubPrimary), 2u);
    CMetaTransducer* pen = Tool(*tablet, 1);

    std::string out;
    // Brings the second profile tool into proximity on tablet 0 while this root holds the tree.
    Ctl({"tool", "0", "take", "1"}, out);
    ASSERT_EQ(tablet->GetNumberSubordinate(kSubPrimary), 3u);
    // The pen keeps position 1 and its object; the new tool is appended at position 2.
    EXPECT_EQ(Tool(*tablet, 1), pen);
    CMetaTransducer* airbrush = Tool(*tablet, 2);
    ASSERT_NE(airbrush, nullptr);
    EXPECT_EQ(Value<std::uint32_t>(*airbrush, kItemToolSerialID), 555001u);
    EXPECT_EQ(Value<std::uint16_t>(*airbrush, kItemToolType), 7u);
    // A new tool starts with a single record, the one for all applications.
    ASSERT_EQ(airbrush->GetNumberSubordinate(kSubPrimary), 1u);
    CDataGrouping* record = airbrush->GetSubordinate(0, kSubPrimary);
    EXPECT_NE(record->GetSubordinate(1, kSubPrimary), nullptr); // its tip
    EXPECT_NE(record->GetSubordinate(0, kSubMappings), nullptr);

    // The tablet shows the tool in use.
    CDriverData* shown = nullptr;
    ASSERT_EQ(tablet->GetDriverDataItem(kItemSelectedRow, shown), kNoErr);
    std::uint16_t position = 0;
    EXPECT_EQ(shown->GetValue(&position), kNoErr);
    // The selected row is the position the new tool took, 2.
    EXPECT_EQ(position, 2u);
}

TEST_F(TreeDriverTest, AnApplicationAddedByThePaneGetsAnIdentifierOrJoinsItsDuplicate)
{
    Start();
    ASSERT_EQ(mRoot->GetNumberSubordinate(kSubApplications), 3u);
    // An ASSERT failing inside the lambda returns from the lambda only, not from the test.
    auto add = [this](const char* name, const char* longName, std::uint32_t& index)
    {
        std::uint16_t number = 0;
        ASSERT_EQ(mRoot->AddApplication(number), kNoErr);
        index = number;
        CDataGrouping* added = mRoot->GetSubordinate(index, kSubApplications);
        ASSERT_NE(added, nullptr);
        char text[256] = {};
        // Copies at most 255 bytes into the zeroed buffer, so the text is always terminated.
        std::strncpy(text, name, sizeof text - 1);
        ASSERT_EQ(UItemAccess::Change(*added, kItemAppName, text), kNoErr);
        std::memset(text, 0, sizeof text);
        std::strncpy(text, longName, sizeof text - 1);
        ASSERT_EQ(UItemAccess::Change(*added, kItemAppLongName, text), kNoErr);
    };

    std::uint32_t index = 0;
    add("Paint", "org.example.Paint", index);
    // Three applications sit at positions 0 to 2, so the new one gets position 3.
    EXPECT_EQ(index, 3u);
    ASSERT_EQ(mRoot->FixupApplication(index), kNoErr);
    // A long name that no other application has keeps the added entry where it is.
    EXPECT_EQ(index, 3u);
    std::string out;
    Ctl({"get", "apps/app:3/116"}, out);
    // The test expects the identifier to be the sum of the long name's character codes; for
    // "org.example.Paint" that is 1676.
    std::uint32_t sum = 0;
    for (const char c : std::string("org.example.Paint"))
        sum += static_cast<std::uint32_t>(c);
    EXPECT_EQ(out, std::to_string(sum) + "\n");
    EXPECT_NE(mRoot->GetApplicationByAppID(sum), nullptr);

    add("GIMP 3", "org.gimp.GIMP", index);
    // Before the fixup, the duplicate counts as a fifth application.
    ASSERT_EQ(mRoot->GetNumberSubordinate(kSubApplications), 5u);
    ASSERT_EQ(mRoot->FixupApplication(index), kNoErr);
    // The added entry joins the existing one with the same long name: the index is changed to that
    // application's position, and the count drops back to 4.
    EXPECT_EQ(index, mRoot->GetIndexOfAppObject(mRoot->GetApplicationByAppID(kGimpId)));
    EXPECT_EQ(mRoot->GetNumberSubordinate(kSubApplications), 4u);
    Ctl({"get", "apps/28"}, out);
    EXPECT_EQ(out, "4\n");
}

TEST_F(TreeDriverTest, ARecordMadeForAnApplicationSurvivesADriverRestart)
{
    Start();
    CTabletObject* tablet = Tablet(0);
    ASSERT_NE(tablet, nullptr);
    ASSERT_EQ(tablet->GetNumberSubordinate(kSubPrimary), 3u);
    CMetaTransducer* mouse = Tool(*tablet, 2);
    // Adds a kGimpId record to the mouse, appended after the record for all applications and the
    // kInkscapeId record.
    ASSERT_EQ(mouse->CreateTransducerUsingAppLongName("org.gimp.GIMP"), kNoErr);
    EXPECT_EQ(Applications(*mouse), (std::vector<std::uint32_t>{0, kInkscapeId, kGimpId}));
    // The pane's accounting and the driver's count agree: nothing is read twice.
    EXPECT_EQ(tablet->GetNumberSubordinate(kSubPrimary), 3u);
    EXPECT_EQ(Applications(*mouse).size(), 3u);
    // A second request finds the record and makes none.
    ASSERT_EQ(mouse->CreateTransducerUsingAppLongName("org.gimp.GIMP"), kNoErr);
    // The second call finds the kGimpId record and leaves the count at 3.
    EXPECT_EQ(mouse->RecordCount(), 3u);
    // Its settings are the new record's own.
    CDataGrouping* gimpRecord = mouse->GetSubordinate(2, kSubPrimary);
    // Subordinate 1 of the new record is the button whose function is changed below.
    CDataGrouping* button = gimpRecord->GetSubordinate(1, kSubPrimary);
    ASSERT_NE(button, nullptr);
    CDriverData* function = nullptr;
    ASSERT_EQ(button->GetDriverDataItem(kItemButtonFunction, function), kNoErr);
    const std::uint32_t modifier = 9;
    ASSERT_EQ(function->ChangeValue(&modifier), kNoErr);
    // Apply sends the change to the driver; without it the restart would read back the old
    // function.
    ASSERT_EQ(tablet->Apply(), kNoErr);

    Restart();
    tablet = Tablet(0);
    ASSERT_NE(tablet, nullptr);
    ASSERT_EQ(tablet->GetNumberSubordinate(kSubPrimary), 3u);
    mouse = Tool(*tablet, 2);
    // After the restart the records come back from the driver in the same order.
    ASSERT_EQ(Applications(*mouse), (std::vector<std::uint32_t>{0, kInkscapeId, kGimpId}));
    button = mouse->GetSubordinate(2, kSubPrimary)->GetSubordinate(1, kSubPrimary);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Value<std::uint32_t>(*button, kItemButtonFunction), 9u);
    EXPECT_EQ(
        Value<std::uint32_t>(*mouse->GetSubordinate(0, kSubPrimary)->GetSubordinate(1, kSubPrimary),
                             kItemButtonFunction),
        1u); // the mouse's own record keeps its function
}
} // namespace
