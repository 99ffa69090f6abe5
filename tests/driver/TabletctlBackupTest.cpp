// tabletctl export and import against the real driver: every kind of value comes back exactly,
// at the driver's bounds and on every shipped profile; an import is one change, which a
// refusal, a tabletctl that dies half-way or a driver stopped or killed half-way leaves undone.
#include "driver/CDeviceProfile.h"
#include "driver/UValueText.h"
#include "tests/driver/DriverTestSupport.h"
#include "tests/support/UBoundsDocument.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Json = nlohmann::ordered_json;

/// The fields that hold meta strings, whose text has more than one form for the same bytes.
bool IsMetaField(const std::string& name)
{
    return name.ends_with("-keys") || name == "title" || name == "keys" || name == "extra";
}

/// A meta string's text in the form the driver's export gives it.
std::string Normal(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(UValueText::Parse(EValueFormat::kMetaString, 256, text, bytes, error))
        << text << ": " << error;
    return UValueText::FormatMeta(bytes);
}

/// document with every meta string in the export's form, at any depth.
Json Normalized(Json document)
{
    if (document.is_object())
        for (auto& [name, value] : document.items())
            if (value.is_string() && IsMetaField(name))
                value = Normal(value.get<std::string>());
            else
                value = Normalized(value);
    else if (document.is_array())
        for (Json& value : document)
            value = Normalized(value);
    return document;
}

class TabletctlBackupTest : public DriverProcessTest
{
protected:
    std::string Value(const std::vector<std::string>& args)
    {
        std::string out, err;
        EXPECT_EQ(Ctl(args, out, &err), 0) << err;
        return out;
    }
    std::string Write(const std::string& name, const Json& document)
    {
        const std::string file = mFolder.File(name);
        std::ofstream(file) << document.dump(1);
        return file;
    }
    /// A driver of profile (none: the built-in one) with nothing saved.
    void FreshDriver(const std::vector<std::string>& extra = {})
    {
        mDriver.Stop();
        std::filesystem::remove(PrefsPath());
        StDriverTestEnvironment::DisposeSingletons();
        StartDriver(extra);
    }
    /// Starts tabletctl with args and the fault hook set to fault, without waiting for it.
    pid_t Spawn(const std::vector<std::string>& args, const std::string& fault)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::setenv("TABLETCTL_FAULT_AFTER", fault.c_str(), 1);
            std::vector<std::string> all = {CTabletDriverProcess::CtlPath(), "--port-dir",
                                            mEnv.PortDirectory()};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& arg : all)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return child;
    }
};

TEST_F(TabletctlBackupTest, ADriverFilledToItsBoundsGivesBackEveryValueExactly)
{
    const Json document = UBoundsDocument::Make(UBoundsDocument::kApplications);
    Value({"import", Write("bounds.json", document)});
    const std::string exported = Value({"export"});
    const Json first = Json::parse(exported);

    // Every value of the document is in the export, each meta string with the same bytes.
    const Json wanted = Normalized(document);
    EXPECT_EQ(first["applications"], wanted["applications"]);
    EXPECT_EQ(first["popup-menus"], wanted["popup-menus"]);
    for (const auto& [object, values] : wanted["settings"].items())
        for (const auto& [name, value] : values.items())
        {
            SCOPED_TRACE(object + " " + name);
            ASSERT_TRUE(first["settings"].contains(object));
            EXPECT_EQ(first["settings"][object][name], value);
        }

    // Into a driver that has nothing, and out again: the same document, byte for byte.
    FreshDriver();
    Value({"import", Write("exported.json", first)});
    EXPECT_EQ(Value({"export"}), exported);
    RestartDriver();
    EXPECT_EQ(Value({"export"}), exported) << "as the driver saved it";
}

TEST_F(TabletctlBackupTest, KeystrokesAndTextsKeepTheirFormsThroughTheTextNotation)
{
    struct SCase
    {
        const char* name;
        std::string text;     ///< as written
        std::string exported; ///< as exported; empty: the same
    };
    const SCase cases[] = {
        {"a text that reads as keys", "text:ctrl+z", ""},
        {"a text with spaces that reads as keys", "text:a b c", ""},
        {"a key code with its character", "ctrl+#6:z", ""},
        {"a key code with a space", "#49:#32", ""},
        {"modifier bits without names", "0x100+cmd+#12:q", "cmd+0x100+#12:q"},
        {"plain text", "Hello world", ""},
        {"63 characters of text", std::string(63, 'x'), ""},
        {"64 keys", UBoundsDocument::Keystroke(64, 3), ""},
        {"a keystroke of plain characters", "a b", "ab"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Value({"set", "pen", "side-switch-1-keys", row.text});
        const std::string shown = Value({"get", "pen", "side-switch-1-keys"});
        EXPECT_EQ(shown, (row.exported.empty() ? row.text : row.exported) + "\n");
        // What is shown reads back as the same bytes.
        Value({"set", "pen", "side-switch-1-keys", shown.substr(0, shown.size() - 1)});
        EXPECT_EQ(Value({"get", "pen", "side-switch-1-keys"}), shown);
    }
    // What does not fit is refused and changes nothing.
    const std::string before = Value({"get", "pen", "side-switch-1-keys"});
    for (const std::string& bad :
         {std::string(64, 'x'), std::string("text:") + std::string(64, 'y'), std::string("a #0 b"),
          UBoundsDocument::Keystroke(65, 1)})
    {
        SCOPED_TRACE(bad);
        std::string out, err;
        EXPECT_EQ(Ctl({"set", "pen", "side-switch-1-keys", bad}, out, &err), 2);
        EXPECT_EQ(Value({"get", "pen", "side-switch-1-keys"}), before);
    }
}

/// The shipped profiles: the built-in one and every file in driver/profiles/.
std::vector<std::string> Profiles()
{
    std::vector<std::string> profiles = {""};
    for (const auto& entry :
         std::filesystem::directory_iterator(PENVIA_SOURCE_DIR "/driver/profiles"))
        profiles.push_back(entry.path().string());
    std::sort(profiles.begin(), profiles.end());
    return profiles;
}

TEST_F(TabletctlBackupTest, EveryShippedProfileRoundTripsEverySettingItNames)
{
    for (const std::string& profile : Profiles())
    {
        SCOPED_TRACE(profile.empty() ? "built-in" : profile);
        const std::vector<std::string> extra =
            profile.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--profile", profile};
        FreshDriver(extra);
        // Every named setting with a default takes another value the driver accepts.
        const Json listed = Json::parse(Value({"list", "--json"}));
        std::size_t n = 0;
        for (const auto& [object, settings] : listed.items())
            for (const auto& [name, setting] : settings.items())
            {
                if (setting["default"].is_null())
                    continue;
                const std::string kind = setting["kind"].get<std::string>();
                std::vector<std::string> candidates;
                ++n;
                if (kind == "keys")
                    candidates = {UBoundsDocument::Keystroke(n % 64 + 1, n)};
                else if (kind == "text")
                    candidates = {UBoundsDocument::Text(n % 63 + 1, n)};
                else if (kind == "curve")
                    candidates = {"0,300,700,1200,1900,2047"};
                else if (kind == "number")
                {
                    const std::int64_t def = setting["default"].get<std::int64_t>();
                    for (const std::int64_t step : {7, 1, -1})
                        if (def + step >= 0)
                            candidates.push_back(std::to_string(def + step));
                }
                for (const std::string& value : candidates)
                {
                    std::string out, err;
                    if (Ctl({"set", object, name, value}, out, &err) == 0)
                        break;
                }
            }
        const std::string exported = Value({"export"});
        FreshDriver(extra);
        Value({"import", Write("profile.json", Json::parse(exported))});
        EXPECT_EQ(Value({"export"}), exported);
    }
}

/// What goes wrong half-way through an import.
enum class EFault
{
    kToolDies,      ///< tabletctl ends as a crash would
    kDriverKilled,  ///< the driver is killed (SIGKILL) and started again
    kDriverStopped, ///< the driver is stopped (SIGTERM, it saves) and started again
};

struct SFaultCase
{
    const char* name;
    EFault fault;
    unsigned after; ///< requests of the import before it
};

void PrintTo(const SFaultCase& row, std::ostream* out)
{
    *out << row.name;
}

class ImportCutShort : public TabletctlBackupTest, public ::testing::WithParamInterface<SFaultCase>
{
};

TEST_P(ImportCutShort, LeavesTheDriverAsItWasAfterARestartToo)
{
    const SFaultCase& row = GetParam();
    Value({"import", Write("small.json", UBoundsDocument::Make(8))});
    Value({"save"});
    const std::string before = Value({"export"});
    const std::string file = Write("bounds.json", UBoundsDocument::Make(40));

    const bool stop = row.fault != EFault::kToolDies;
    const pid_t tool =
        Spawn({"import", file}, std::to_string(row.after) + (stop ? ":stop" : ""));
    int status = 0;
    ASSERT_EQ(::waitpid(tool, &status, stop ? WUNTRACED : 0), tool);
    if (stop)
    {
        ASSERT_TRUE(WIFSTOPPED(status)) << "the import ended before its request " << row.after;
        // Meanwhile others read the settings as they were, and change nothing.
        EXPECT_EQ(Value({"export"}), before);
        std::string out, err;
        EXPECT_EQ(Ctl({"set", "pen", "double-click-time", "777"}, out, &err), 1);
        EXPECT_NE(err.find("another client's changes are under way"), std::string::npos) << err;
        if (row.fault == EFault::kDriverKilled)
            mDriver.Kill();
        else
            mDriver.Stop();
        ::kill(tool, SIGKILL);
        ::waitpid(tool, &status, 0);
        StDriverTestEnvironment::DisposeSingletons();
        StartDriver();
    }
    else
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the hook ended it";
    EXPECT_EQ(Value({"export"}), before);
    RestartDriver();
    EXPECT_EQ(Value({"export"}), before) << "as the driver saved it";
    // And a whole import goes through afterwards.
    Value({"import", file});
    EXPECT_NE(Value({"export"}), before);
}

INSTANTIATE_TEST_SUITE_P(
    HalfWay, ImportCutShort,
    ::testing::Values(SFaultCase{"ToolDiesAtTheFirstChange", EFault::kToolDies, 1},
                      SFaultCase{"ToolDiesAmongTheRecords", EFault::kToolDies, 300},
                      SFaultCase{"ToolDiesAmongTheSettings", EFault::kToolDies, 2500},
                      SFaultCase{"DriverKilled", EFault::kDriverKilled, 1500},
                      SFaultCase{"DriverStopped", EFault::kDriverStopped, 1500}),
    [](const ::testing::TestParamInfo<SFaultCase>& info) { return std::string(info.param.name); });
} // namespace
