// tabletctl against the real driver: values in their natural form, exit statuses, the tree.
#include "tests/driver/DriverTestSupport.h"

namespace
{
using TabletctlTest = DriverProcessTest;

// Each value written by path must read back in the same text. For the row without a value, get
// must print text starting with 0x, and set must fail with status 1 and result 1539.
TEST_F(TabletctlTest, ReadsAndWritesValuesInTheirNaturalForm)
{
    struct SRow
    {
        const char* path;
        const char* value;
    };
    const SRow rows[] = {
        {"tablet:0/record:0/part:2/41", "23"},
        {"tablet:0/29", "My tablet"},
        {"tablet:0/record:0/part:2/238", "ctrl+shift+z"},
        {"tablet:0/record:0/part:1/109", "0,100,900,900,1800,2047"},
        {"tablet:0/mapping/5:0@id/2/5/19:80001234@id/19:1/20:2/60", "10,-20,0"},
        {"tablet:0/record:0/part:2/268", nullptr}, // raw bytes: read only
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.path);
        std::string out, err;
        if (row.value == nullptr)
        {
            EXPECT_EQ(Ctl({"get", row.path}, out), 0);
            // rfind at position 0 tests for a prefix, so this passes only if the output begins
            // with 0x.
            EXPECT_EQ(out.rfind("0x", 0), 0u) << out;
            EXPECT_EQ(Ctl({"set", row.path, "0x01"}, out, &err), 1);
            EXPECT_NE(err.find("result 1539"), std::string::npos) << err;
            continue;
        }
        ASSERT_EQ(Ctl({"set", row.path, row.value}, out, &err), 0) << err;
        ASSERT_EQ(Ctl({"get", row.path}, out), 0);
        EXPECT_EQ(out, std::string(row.value) + "\n");
    }
    std::string out;
    // get-default reads the default, not the 23 just written to this path.
    ASSERT_EQ(Ctl({"get-default", "tablet:0/record:0/part:2/41"}, out), 0);
    EXPECT_EQ(out, "2\n");
    // A bare number is a path on its own. Only the start of the printed value, 6., is checked.
    ASSERT_EQ(Ctl({"get", "219"}, out), 0);
    EXPECT_EQ(out.rfind("6.", 0), 0u) << out;
}

// create prints the new object's index, here 3. apps/28 reads one more after the create and drops
// back to 3 after the delete of index 3.
TEST_F(TabletctlTest, CreatesAndDeletesObjects)
{
    std::string out, err;
    ASSERT_EQ(Ctl({"create", "apps/142"}, out, &err), 0) << err;
    EXPECT_EQ(out, "3\n");
    ASSERT_EQ(Ctl({"get", "apps/28"}, out), 0);
    EXPECT_EQ(out, "4\n");
    ASSERT_EQ(Ctl({"delete", "apps/142:3"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"get", "apps/28"}, out), 0);
    EXPECT_EQ(out, "3\n");
    ASSERT_EQ(Ctl({"create", "tablet:0/173", "0x02000100d2b8c4047e040000"}, out, &err), 0) << err;
    EXPECT_EQ(out, "5\n") << "a record of the pen for GIMP (id 1150)";
}

// Status 1 comes with a result number from the driver, status 2 with a command tabletctl refuses
// itself, and status 3 when no driver answers.
TEST_F(TabletctlTest, ExitStatusAndMessageTellWhatWentWrong)
{
    struct SRow
    {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // The message for tablet:0/123 is matched on /2/123 and for 120 on /120, so the error gives
    // the path in the form shown there.
    const SRow rows[] = {
        {{"get", "tablet:3/29"}, 1, "result 512"},
        {{"set", "tablet:0/124", "5"}, 1, "result 1539"},
        {{"set", "tablet:0/123", "70000"}, 2, "fits 2 bytes"},
        // A negative number for an unsigned value is refused, not wrapped to 255 or 65535.
        {{"set", "120", "-1"}, 2, "value for /120"},
        {{"set", "tablet:0/123", "-1"}, 2, "value for /2/123"},
        {{"set", "tablet:0/record:0/part:2/41", "-1"}, 2, "value for"},
        {{"set", "tablet:0/record:0/part:1/109", "0,100,900,900,1800,-1"}, 2, "value for"},
        {{"get", "tablet:0/nonsense"}, 2, "bad parameter"},
        {{"get"}, 2, "takes a path"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"get", "1/2/3/4/5/6/7/8/9/10"}, 2, "at most 9 segments"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.args[0]);
        std::string out, err;
        EXPECT_EQ(Ctl(row.args, out, &err), row.status);
        EXPECT_NE(err.find(row.message), std::string::npos) << err;
    }
    std::string out, err;
    // mFolder is passed as the port directory instead of the environment's, so no driver answers
    // there.
    EXPECT_EQ(RunTabletctl({"--port-dir", mFolder.Path(), "tree"}, out, &err), 3);
    EXPECT_NE(err.find("no driver answers"), std::string::npos) << err;
}

// The value is printed before and after a refused set of -1, and the two texts must be equal.
TEST_F(TabletctlTest, RefusedValuesLeaveTheSettingAsItWas)
{
    std::string before, after;
    ASSERT_EQ(Ctl({"get", "120"}, before), 0);
    std::string out;
    ASSERT_EQ(Ctl({"set", "120", "-1"}, out), 2);
    ASSERT_EQ(Ctl({"get", "120"}, after), 0);
    EXPECT_EQ(after, before);
}

// A leading zero does not make a number octal, so 010 is stored as ten. A 0x prefix is still read
// as hex, so 0x0b is eleven.
TEST_F(TabletctlTest, NumbersWithLeadingZerosAreDecimal)
{
    std::string out, err;
    ASSERT_EQ(Ctl({"set", "tablet:0/record:0/part:2/41", "010"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"get", "tablet:0/record:0/part:2/41"}, out), 0);
    EXPECT_EQ(out, "10\n");
    ASSERT_EQ(Ctl({"set", "tablet:0/record:0/part:2/41", "0x0b"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"get", "tablet:0/record:0/part:2/41"}, out), 0);
    EXPECT_EQ(out, "11\n") << "hex stays hex";
}

// Looks for fragments of the tree text: the tablet, both tool records with their serials, the
// Krita application, the set of functions for all applications and Inkscape.
TEST_F(TabletctlTest, TreeShowsTabletsToolsAndApplications)
{
    std::string out;
    ASSERT_EQ(Ctl({"tree"}, out), 0);
    for (const char* expected :
         {"tablet 0: Penvia Tablet M, model 85", "record 0: pen (type 2), serial 80001234",
          "record 1: puck (type 3), serial 80005678", "application 1267 (Krita)",
          "function set 0: all applications", "0: Inkscape (org.inkscape.Inkscape)"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

// The record number given after "in" is the one show reports. move sets x, y and pressure, and out
// sets proximity back to 0.
TEST_F(TabletctlTest, MovesTheSimulatedTool)
{
    std::string out, err;
    ASSERT_EQ(Ctl({"tool", "0", "in", "1"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"tool", "0", "move", "300", "400", "90"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"tool", "0", "show"}, out), 0);
    EXPECT_NE(out.find("proximity: 1\nrecord: 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("x: 300\ny: 400\npressure: 90\n"), std::string::npos) << out;
    ASSERT_EQ(Ctl({"tool", "0", "out"}, out), 0);
    ASSERT_EQ(Ctl({"tool", "0", "show"}, out), 0);
    EXPECT_NE(out.find("proximity: 0\n"), std::string::npos) << out;
}
} // namespace
