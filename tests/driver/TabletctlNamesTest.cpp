// tabletctl's named settings against the real driver: the names table, list, and get/set by
// name relative to an object.
#include "driver/CSettingNames.h"
#include "tests/driver/DriverTestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace
{
// Fixture that runs tabletctl as a separate program against the driver process that
// DriverProcessTest starts and restarts.
class TabletctlNamesTest : public DriverProcessTest
{
protected:
    // Puts --port-dir and the environment's port directory in front of the words, so every command
    // reaches the driver under test. args is taken by value, so the insertion never changes the
    // caller's vector. Returns tabletctl's exit status, with standard output in out and, when err
    // is given, standard error.
    int Ctl(std::vector<std::string> args, std::string& out, std::string* err = nullptr)
    {
        args.insert(args.begin(), {"--port-dir", mEnv.PortDirectory()});
        return RunTabletctl(args, out, err);
    }
    // For commands that must succeed. A non-zero status is recorded with the error text, but
    // EXPECT lets the test go on and the output is still returned, so later comparisons show what
    // came back. The output keeps tabletctl's trailing newline.
    std::string Value(const std::vector<std::string>& args)
    {
        std::string out, err;
        EXPECT_EQ(Ctl(args, out, &err), 0) << err;
        return out;
    }
};

/// The kind of object a listed object's label stands for.
ESettingObject KindOfLabel(const std::string& label, const nlohmann::json& settings)
{
    // The checks run in order. First comes the literal driver label, then an app: prefix (rfind at
    // position 0 tests for a prefix). After that, any label without /record: in it counts as a
    // tablet, for example tablet:0.
    if (label == "driver")
        return ESettingObject::kDriver;
    if (label.rfind("app:", 0) == 0)
        return ESettingObject::kApplication;
    if (label.find("/record:") == std::string::npos)
        return ESettingObject::kTablet;
    // Only a record reaches this line. Pen and puck are told apart only by whether the listed
    // settings include tip-feel, so a pen record listed without tip-feel would be counted as a
    // puck.
    return settings.contains("tip-feel") ? ESettingObject::kPen : ESettingObject::kPuck;
}

// Checks the static names table with no driver running. Each row's parameter must exist in the
// schema for its leaf kind, and no object kind may carry the same name twice.
TEST(SettingNames, EveryNameIsAValueOfTheDriversParameterTable)
{
    // The key is the pair of object kind and name, so one name may appear under several kinds but
    // only once under each.
    std::set<std::pair<int, std::string>> seen;
    for (const SSettingName& row : CSettingNames::All())
    {
        SCOPED_TRACE(row.name);
        EXPECT_NE(CParameterSchema::Find(row.leafKind, row.parameter), nullptr);
        // A row for tools in general that sits on a pen record must also resolve in the puck
        // record's schema, so that the name works whichever tool it is used on.
        if (row.object == ESettingObject::kTool && row.leafKind == ENodeKind::kPenRecord)
        {
            EXPECT_NE(CParameterSchema::Find(ENodeKind::kPuckRecord, row.parameter), nullptr);
        }
        // emplace returns false in second when the pair was already present, which flags a
        // duplicate row.
        EXPECT_TRUE(seen.emplace(static_cast<int>(row.object), row.name).second) << "twice";
        // This compares addresses, so Find must hand back the table's own row and not an equal
        // copy.
        EXPECT_EQ(CSettingNames::Find(row.object, row.name), &row);
    }
    // tip-feel belongs only to pens, so a lookup under the general tool kind finds nothing. A
    // lookup for double-click-distance under the pen kind must still find a row.
    EXPECT_EQ(CSettingNames::Find(ESettingObject::kTool, "tip-feel"), nullptr) << "pens only";
    EXPECT_NE(CSettingNames::Find(ESettingObject::kPen, "double-click-distance"), nullptr);
}

// Lists every object of the built-in default and of each profile in the source tree. Each
// applicable name must either be present or marked optional, and the text listing must show every
// name the JSON listing shows.
TEST_F(TabletctlNamesTest, EveryNameIsAnsweredOnEveryProfileAndListCoversEveryObject)
{
    std::vector<std::string> profiles = {""}; // the built-in default
    // directory_iterator gives no particular order, so the profiles are tried in whatever order
    // the file system lists them.
    for (const auto& entry :
         std::filesystem::directory_iterator(PENVIA_SOURCE_DIR "/driver/profiles"))
        profiles.push_back(entry.path().string());
    // The keys are collected across all profiles, so a name only has to be answered by some object
    // of some profile, not by each object.
    std::set<std::string> answered;
    for (const std::string& profile : profiles)
    {
        SCOPED_TRACE(profile);
        // The empty entry skips the restart, so the first round checks the driver exactly as the
        // fixture started it.
        if (!profile.empty())
            RestartDriver({"--profile", profile});
        std::string out, err;
        ASSERT_EQ(Ctl({"list", "--json"}, out, &err), 0) << err;
        // With exceptions turned off, bad JSON gives a discarded value instead of throwing, and
        // the is_object check then fails with the raw output shown.
        const auto document = nlohmann::json::parse(out, nullptr, false);
        ASSERT_TRUE(document.is_object()) << out;
        ASSERT_TRUE(document.contains("driver"));
        for (const auto& [label, settings] : document.items())
        {
            SCOPED_TRACE(label);
            const ESettingObject kind = KindOfLabel(label, settings);
            // Only rows whose object kind applies to this object are expected here. A missing one
            // passes only if the row is marked optional.
            for (const SSettingName& row : CSettingNames::All())
            {
                if (!CSettingNames::AppliesTo(row.object, kind))
                    continue;
                if (settings.contains(row.name))
                    answered.insert(std::string(row.name) + "@" + std::to_string(int(row.object)));
                else
                    EXPECT_TRUE(row.optional) << row.name << " missing";
            }
            // The aligned text form of the same object lists the same names.
            ASSERT_EQ(Ctl({"list", label}, out, &err), 0) << err;
            // The text form puts each name first on its line, so the part before the first space
            // is taken. A line with no space is taken whole, because find returns npos and substr
            // then copies the whole line.
            std::set<std::string> listed;
            std::istringstream lines(out);
            for (std::string line; std::getline(lines, line);)
                listed.insert(line.substr(0, line.find(' ')));
            // Only the JSON names must appear in the text form, so the text may hold more lines
            // than the JSON has.
            for (const auto& [name, setting] : settings.items())
                EXPECT_TRUE(listed.contains(name)) << name << "\n" << out;
        }
    }
    // Each table row must have been answered by at least one object in at least one profile. A
    // name that neither the default nor any shipped profile exposes fails here.
    for (const SSettingName& row : CSettingNames::All())
        EXPECT_TRUE(
            answered.contains(std::string(row.name) + "@" + std::to_string(int(row.object))))
            << row.name << " is answered by no object of any profile";
}

// Sets each name on an object, then reads the value back twice: once through the raw parameter
// path and once by name. This checks that each name is bound to the path listed for it.
TEST_F(TabletctlNamesTest, NamesReachTheSameValuesAsTheirPaths)
{
    struct SRow
    {
        std::vector<std::string> object; ///< the object, with --app where it takes one
        const char* name;
        const char* value;
        const char* path;
    };
    // pen and tablet:0/pen:0 reach the same record:0. The application is given three ways: by long
    // name (org.kde.krita), by id (1267) and by name (Krita), and the first two both land on
    // record:2. The long-name row comes last, because renaming org.kde.krita earlier would break
    // the row that looks it up.
    const SRow rows[] = {
        {{"pen"}, "double-click-distance", "7", "tablet:0/record:0/255"},
        {{"tablet:0/pen:0"}, "click-threshold", "300", "tablet:0/record:0/part:1/43"},
        {{"pen", "--app", "org.kde.krita"}, "side-switch-2", "5", "tablet:0/record:2/part:3/41"},
        {{"pen", "--app", "1267"},
         "eraser-feel",
         "0,100,900,900,1800,2047",
         "tablet:0/record:2/part:4/109"},
        {{"puck"}, "double-click-time", "400", "tablet:0/record:1/113"},
        {{"pen"}, "mapping-mode", "1", "tablet:0/mapping/5:0@id/2/5/19:80001234@id/19:1/21:2/135"},
        {{"tablet:0/record:2"},
         "tablet-origin",
         "10,-20,0",
         "tablet:0/mapping/5:1267@id/2/5/19:80001234@id/19:1/20:2/60"},
        {{"tablet:0"}, "name", "Desk tablet", "tablet:0/29"},
        {{"puck"}, "button-4", "7", "tablet:0/record:1/part:4/41"},
        {{"puck"}, "button-2-keys", "ctrl+x", "tablet:0/record:1/part:2/238"},
        {{"puck"}, "wheel-function", "3", "tablet:0/record:1/part:32/41"},
        {{"tablet:0"},
         "tablet-button-3",
         "9",
         "tablet:0/controls:0/area:2@kind/part:0@kind/part:2/41"},
        {{"tablet:0", "--app", "Krita"},
         "tablet-button-3",
         "11",
         "tablet:0/controls:1267@kind/area:2@kind/part:0@kind/part:2/41"},
        {{"app:Krita"}, "long-name", "org.kde.krita2", "apps/app:2/118"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Both commands are built from the same object words, so a --app given with an object sits
        // between the object and the name in both set and get.
        std::vector<std::string> set = {"set"}, get = {"get"};
        set.insert(set.end(), row.object.begin(), row.object.end());
        get.insert(get.end(), row.object.begin(), row.object.end());
        set.insert(set.end(), {row.name, row.value});
        get.push_back(row.name);
        Value(set);
        // The raw path is read first. A name bound to the wrong path then fails here, even though
        // a get by name would read the same wrong place back.
        EXPECT_EQ(Value({"get", row.path}), std::string(row.value) + "\n");
        EXPECT_EQ(Value(get), std::string(row.value) + "\n");
    }
    // The row for all applications wrote 9, and the Krita row wrote 11 after it. Reading without
    // --app must still give 9.
    EXPECT_EQ(Value({"get", "tablet:0", "tablet-button-3"}), "9\n")
        << "an application's tablet controls leave those for all applications alone";
    // Krita is named by its name here, and its id must be the 1267 used as a number in the rows
    // above.
    EXPECT_EQ(Value({"get", "--app", "Krita", "id"}), "1267\n");
    // get-default reads the default, which the 7 written in the first row does not affect.
    EXPECT_EQ(Value({"get-default", "pen", "double-click-distance"}), "4\n");
}

// Each row must fail with its status and with an error containing its message text. Status 2 rows
// are syntax, name, range and value errors. Status 1 rows involve tablets, tools, applications or
// a result number from the running driver. Afterwards the whole listing must be unchanged.
TEST_F(TabletctlNamesTest, BadNamesObjectsAndValuesAreRefusedAndChangeNothing)
{
    struct SRow
    {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Messages are matched as substrings, so several rows give only a leading part such as "value
    // for double-click".
    const SRow rows[] = {
        {{"set", "pen", "double-click-speed", "3"}, 2, "no setting double-click-speed on pen"},
        {{"set", "tablet:0", "tip-feel", "0,0,0,0,0,0"}, 2, "no setting tip-feel on tablet:0"},
        {{"set", "puck", "eraser-feel", "0,0,0,0,0,0"}, 2, "no setting eraser-feel"},
        {{"set", "double-click-distance", "3"}, 2, "is a setting of an object"},
        {{"get", "double-click-distance"}, 2, "is a setting of an object"},
        {{"set", "pen", "mapping-mode", "2"}, 2, "out of range 0 to 1"},
        {{"set", "pen", "proportions", "0"}, 2, "out of range 1 to 2"},
        {{"set", "pen", "double-click-distance", "far"}, 2, "value for double-click-distance"},
        {{"set", "pen", "double-click-distance", "70000000000"}, 2, "value for double-click"},
        {{"set", "pen", "tip-feel", "1,2"}, 2, "value for tip-feel"},
        {{"set", "pencil", "double-click-distance", "3"}, 2, "unknown object pencil"},
        {{"set", "pen:x", "double-click-distance", "3"}, 2, "bad object pen:x"},
        {{"set", "tablet:0/pen/x", "double-click-distance", "3"}, 2, "bad object"},
        {{"get", "record", "name"}, 2, "record needs its number"},
        {{"get", "tablet:0", "name", "--app", "Krita"}, 2, "no setting name on tablet:0 app:1267"},
        {{"set", "tablet:0", "tablet-button-1", "3", "--app", "2080"},
         1,
         "application 2080 has no tablet controls of its own on tablet 0"},
        {{"set", "pen", "double-click-distance", "3", "--json"}, 2, "--json goes with list"},
        {{"set", "tablet:1", "name", "x"}, 1, "no tablet 1"},
        {{"set", "pen:1", "double-click-distance", "3"}, 1, "no pen:1"},
        {{"set", "puck", "double-click-distance", "3", "--app", "Krita"},
         1,
         "no puck record for application 1267"},
        {{"set", "pen", "double-click-distance", "3", "--app", "Blender"},
         1,
         "no application Blender"},
        {{"get", "--app", "Blender", "name"}, 1, "no application Blender"},
        {{"set", "pen", "buttons", "4"}, 1, "result 1539"},
        {{"list", "pen", "puck"}, 2, "at most one object"},
    };
    // The full JSON listing taken before and after all the rows must match exactly, so no refused
    // command may have written even part of its change.
    std::string before;
    ASSERT_EQ(Ctl({"list", "--json"}, before), 0);
    for (const SRow& row : rows)
    {
        // Every row has at least two words, so args[1] is always present.
        SCOPED_TRACE(row.args[0] + " " + row.args[1]);
        std::string out, err;
        EXPECT_EQ(Ctl(row.args, out, &err), row.status);
        EXPECT_NE(err.find(row.message), std::string::npos) << err;
    }
    std::string after;
    ASSERT_EQ(Ctl({"list", "--json"}, after), 0);
    EXPECT_EQ(after, before);
}

// Sets values by name, exports them, and saves the driver's tree as the reference. It then changes
// settings, applications, records and menus, and imports the export. The saved tree must equal the
// reference, both before and after a driver restart.
TEST_F(TabletctlNamesTest, ImportOfAnExportRestoresEverySetting)
{
    const std::string file = mFolder.File("export.json");
    // These changes move values away from their defaults, including per-application ones for Krita
    // and Krita's own tablet controls, so the export has something to restore.
    for (const std::vector<std::string>& change :
         {std::vector<std::string>{"pen", "double-click-distance", "9"},
          {"pen", "--app", "Krita", "tip-feel", "0,1,2,3,4,5"},
          {"puck", "screen-origin", "5,6,0"},
          {"tablet:0", "name", "Desk"},
          {"tablet:0", "--app", "Krita", "tablet-button-1", "7"}})
    {
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), change.begin(), change.end());
        Value(args);
    }
    // The export is written to a file for the later import. Export with no file argument prints
    // the document, which is parsed here to inspect it.
    Value({"export", file});
    const nlohmann::json exported = nlohmann::json::parse(Value({"export"}));
    // Each settings key joins the object path and app: with the application id, so Krita's pen
    // record is keyed "tablet:0/pen:0 app:1267".
    EXPECT_TRUE(exported["settings"].contains("tablet:0/pen:0 app:1267")) << exported;
    EXPECT_EQ(exported["settings"]["tablet:0 app:1267"], nlohmann::json({{"tablet-button-1", 7}}))
        << "an application's own tablet controls travel";
    EXPECT_FALSE(exported["settings"]["tablet:0/pen:0"].contains("serial"))
        << "read-only values stay home";
    // The whole tree as the driver saves it, at export time.
    Value({"save"});
    // The order of applications, tool records and mapping sets is the driver's own: one made
    // again comes last. Setting by setting, they compare as sets.
    const auto byId = [](nlohmann::json document)
    {
        // Sorts elements by their serialized text. This gives a total order without knowing any
        // element's fields, so two documents holding the same entries in different orders become
        // equal.
        const auto sort = [](nlohmann::json& list)
        {
            std::sort(list.begin(), list.end(),
                      [](const auto& a, const auto& b) { return a.dump() < b.dump(); });
        };
        // Applications are always sorted. The records and mappings are sorted only for tablets
        // that have them.
        sort(document["applications"]);
        if (document.contains("tablets"))
            for (nlohmann::json& tablet : document["tablets"])
                for (const char* list : {"records", "mappings"})
                    if (tablet.contains(list))
                        sort(tablet[list]);
        return document;
    };
    // Reads the driver's saved preferences file again on each call and returns it in the order
    // byId gives.
    const auto saved = [&] { return byId(nlohmann::json::parse(std::ifstream(PrefsPath()))); };
    const nlohmann::json atExport = saved();

    // Settings back to a default, to another value, away from a default; applications renamed,
    // added and removed; a per-application record lost; menus changed at both levels.
    for (const std::vector<std::string>& change :
         {std::vector<std::string>{"set", "pen", "double-click-distance", "2"},
          {"set", "pen", "--app", "Krita", "tip-feel", "0,1,2,3,4,6"},
          {"set", "puck", "mapping-mode", "1"},
          {"set", "tablet:0", "name", "Penvia Tablet M"},
          {"set", "pen", "--app", "Krita", "side-switch-2", "3"},
          {"set", "apps/app:0/117", "Inky"},
          {"create", "apps/142"},
          {"set", "apps/app:3/116", "4242"},
          {"set", "apps/app:3/117", "Scribus"},
          {"delete", "apps/142:1"},              // GIMP, and whatever it had
          {"set", "tablet:0/record:2/172", "0"}, // the pen's record for Krita
          {"set", "tablet:0/popup:0/entry:0/189", "Kopy"},
          {"delete", "tablet:0/popup:0/159:2"},
          {"create", "tablet:0/popup:0/entry:3/159"}, // into the sub-menu
          {"delete", "tablet:0/157:1"},               // Krita's menu
          {"set", "tablet:0", "--app", "Krita", "tablet-button-1", "8"},
          {"delete", "tablet:0/158:1267@kind"}}) // Krita's tablet controls
        Value(change);
    // Saving makes the changes reach the file. The ASSERT makes sure they altered the saved tree;
    // otherwise the equality after import would prove nothing.
    Value({"save"});
    ASSERT_NE(saved(), atExport);
    Value({"import", file});
    // The import must bring back the changed values and also the renamed, added and removed
    // applications, the lost record, the deleted menus and the deleted tablet controls. On
    // failure, diff prints a JSON patch from the reference to what was saved.
    EXPECT_EQ(saved(), atExport) << "import saves what the driver held at export time: "
                                 << nlohmann::json::diff(atExport, saved()).dump();
    // A fresh export after the import must match the first export once both are ordered by byId.
    EXPECT_EQ(byId(nlohmann::json::parse(Value({"export"}))), byId(exported));
    // Spot checks by name. The tip-feel that was changed to end in 6 is back to ending in 5, and
    // the Krita tablet button that was set to 8 and then deleted is back to 7.
    EXPECT_EQ(Value({"get", "pen", "--app", "Krita", "tip-feel"}), "0,1,2,3,4,5\n");
    EXPECT_EQ(Value({"get", "tablet:0", "--app", "Krita", "tablet-button-1"}), "7\n");

    // The restarted driver holds the same.
    RestartDriver();
    // After the restart the driver holds only what it loaded, so this also shows the import
    // reached what the driver keeps.
    EXPECT_EQ(byId(nlohmann::json::parse(Value({"export"}))), byId(exported));
}

// Writes each bad document to a file and imports it. Every import must exit with 2 and name the
// place and the problem. Its error must also say nothing was changed, and afterwards both the
// listing and the saved file must be as they were.
TEST_F(TabletctlNamesTest, ABadImportNamesThePlaceAndChangesNothing)
{
    struct SRow
    {
        const char* name;
        std::string text;
        const char* message;
    };
    // The header declares the format, version 1 and Krita as application 1267, and ends at
    // "settings": . Rows append a settings object and the closing brace.
    const std::string head = R"({"format": "penvia-tabletctl-settings", "version": 1, )"
                             R"("applications": [{"id": 1267, "name": "Krita", )"
                             R"("long-name": "org.kde.krita"}], "settings": )";
    // A document with good settings and the given pop-up menus.
    const auto menus = [&](const std::string& list)
    { return head + R"({"tablet:0/pen:0": {"double-click": 1}}, "popup-menus": )" + list + "}"; };
    // Sub-menus levels deep, each holding the next.
    const auto deep = [](int levels)
    {
        std::string text = "[]";
        // Each pass wraps the list in one sub-menu entry of kind 7. For example, deep(2) is
        // [{"kind": 7, "entries": [{"kind": 7, "entries": []}]}].
        for (int i = 0; i < levels; ++i)
            text = R"([{"kind": 7, "entries": )" + text + "}]";
        return text;
    };
    // Messages are matched as substrings. Most give the place as a JSON-like path, such as
    // settings["tablet:0/pen:0"].double-click-speed, followed by the problem.
    const SRow rows[] = {
        {"not JSON", "double-click-distance = 4", "the whole file: not a JSON document"},
        {"cut short", head + R"({"tablet:0/pen:0": {"double-cl)", "not a JSON document"},
        {"other format", R"({"format": "x", "version": 1})", "format: not a tabletctl export"},
        {"other version", R"({"format": "penvia-tabletctl-settings", "version": 2})", "version"},
        {"version as text", R"({"format": "penvia-tabletctl-settings", "version": "1"})",
         "version: only version 1"},
        {"format as number", R"({"format": 5, "version": 1})", "format: not a tabletctl export"},
        {"not an object", R"([1, 2])", "format: not a tabletctl export"},
        {"unknown name", head + R"({"tablet:0/pen:0": {"double-click-speed": 4}})" + "}",
         R"(settings["tablet:0/pen:0"].double-click-speed: no such setting)"},
        {"pen name on a puck", head + R"({"tablet:0/puck:0": {"tip-feel": "0,0,0,0,0,0"}})" + "}",
         "tip-feel: no such setting"},
        {"out of range", head + R"({"tablet:0/pen:0": {"mapping-mode": 4}})" + "}",
         "mapping-mode: 4 is out of range 0 to 1"},
        {"wrong kind", head + R"({"tablet:0/pen:0": {"double-click-distance": "far"}})" + "}",
         "double-click-distance: a whole number is wanted"},
        {"wrong kind of text", head + R"({"tablet:0/pen:0": {"tip-feel": 5}})" + "}",
         "tip-feel: a text is wanted (curve)"},
        {"too big", head + R"({"tablet:0/pen:0": {"double-click-distance": 99999999999}})" + "}",
         "double-click-distance"},
        {"read only", head + R"({"tablet:0/pen:0": {"serial": 5}})" + "}", "serial: read only"},
        {"no such object", head + R"({"tablet:4": {"name": "x"}})" + "}",
         R"(settings["tablet:4"]: this driver holds no such object)"},
        {"unknown application", head + R"({"tablet:0/pen:0 app:99": {"double-click": 0}})" + "}",
         "application 99 is not among the applications"},
        {"tablet name for an application", head + R"({"tablet:0 app:1267": {"name": "x"}})" + "}",
         R"(settings["tablet:0 app:1267"].name: no such setting)"},
        {"driver for an application", head + R"({"driver app:1267": {}})" + "}",
         R"(settings["driver app:1267"]: not an object of settings)"},
        {"menu of an unknown tablet", menus(R"({"tablet:7": []})"),
         R"(popup-menus["tablet:7"]: this driver holds no such tablet)"},
        {"menu of an unknown application",
         menus(R"({"tablet:0": [{"application": 99, "entries": []}]})"),
         R"(popup-menus["tablet:0"][0].application: application 99 is not among)"},
        {"two menus of one application",
         menus(R"({"tablet:0": [{"application": 0, "entries": []}, )"
               R"({"application": 0, "entries": []}]})"),
         "[1].application: a second menu for application 0"},
        {"entry without a kind",
         menus(R"({"tablet:0": [{"application": 0, "entries": [{"title": "x"}]}]})"),
         "[0].entries[0].kind: every entry has a kind"},
        {"unknown entry field",
         menus(R"({"tablet:0": [{"application": 0, "entries": [{"kind": 0, "colour": 1}]}]})"),
         "[0].entries[0].colour: no such field of an entry"},
        {"entries of a keystroke entry",
         menus(R"({"tablet:0": [{"application": 0, "entries": [{"kind": 0, "entries": []}]}]})"),
         "only a sub-menu (kind 7) holds entries"},
        {"entry kind with no meaning",
         menus(R"({"tablet:0": [{"application": 0, "entries": [{"kind": 99}]}]})"),
         "[0].entries[0].kind: a number from 0 to 9 is wanted"},
        {"entry kind of all ones",
         menus(R"({"tablet:0": [{"application": 0, "entries": [{"kind": 4294967295}]}]})"),
         "[0].entries[0].kind: a number from 0 to 9 is wanted"},
        {"title as a number",
         menus(R"({"tablet:0": [{"application": 0, "entries": [{"kind": 0, "title": 3}]}]})"),
         "[0].entries[0].title: a text is wanted"},
        {"sub-menus deeper than a path reaches",
         menus(R"({"tablet:0": [{"application": 0, "entries": )" + deep(6) + "}]}"),
         "sub-menus go at most 6 levels deep"},
        {"a name twice", head + R"({"tablet:0/pen:0": {"tip-function": 1, "tip-function": 2}}})",
         R"(settings.tablet:0/pen:0.tip-function: a name given twice in one object)"},
        {"a text with a NUL",
         R"({"format": "penvia-tabletctl-settings", "version": 1, )"
         R"("applications": [{"id": 1267, "name": "Ink\u0000scape", "long-name": "x"}], )"
         R"("settings": {}})",
         "applications[0].name"},
        {"a title longer than a keystroke's text",
         menus(R"({"tablet:0": [{"application": 0, "entries": [{"kind": 0, "title": ")" +
               std::string(64, 't') + R"("}]}]})"),
         "[0].entries[0].title: longer than 63 characters"},
        {"a key of all zeros",
         head + R"({"tablet:0/pen:0": {"side-switch-1-keys": "a #0 b"}}})",
         "side-switch-1-keys: #0 is no key"},
        {"65 keys", head + R"({"tablet:0/pen:0": {"side-switch-1-keys": ")" + [] {
             // 65 copies of ctrl+a, one more than the 64 the message allows.
             std::string keys;
             for (int i = 0; i < 65; ++i)
                 keys += "ctrl+a ";
             return keys;
         }() + R"("}}})",
         "side-switch-1-keys: more than 64 keys"},
        {"more applications than a driver holds", [] {
             // Ids 1 to 257, one more than the 256 the message allows. Each entry has an id, a
             // name and a long name, so the count is what is refused.
             std::string apps;
             for (int i = 1; i <= 257; ++i)
                 apps += (i > 1 ? ", " : "") + std::string(R"({"id": )") + std::to_string(i) +
                         R"(, "name": "a", "long-name": "a"})";
             return R"({"format": "penvia-tabletctl-settings", "version": 1, "applications": [)" +
                    apps + R"(], "settings": {}})";
         }(),
         "applications: a driver holds at most 256 applications"},
        {"a monitor the driver does not have",
         head + R"({"tablet:0/pen:0": {"monitor": 9}}})", "monitor: result 1536"},
        {"bad application",
         R"({"format": "penvia-tabletctl-settings", "version": 1, )"
         R"("applications": [{"id": -1}], "settings": {}})",
         "applications[0].id"},
    };
    // A good value before the bad one must not be written either.
    Value({"save"});
    const std::string before = Value({"list", "--json"});
    // No byId ordering is applied here: nothing may have been rewritten, so the file must match
    // exactly as saved.
    const auto saved = [&] { return nlohmann::json::parse(std::ifstream(PrefsPath())); };
    const nlohmann::json savedBefore = saved();
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Only the first tablet:0/pen:0 object is touched. A valid double-click-time of 300
        // becomes its first setting, ahead of the bad part; for example, {"mapping-mode": 4}
        // becomes {"double-click-time": 300, "mapping-mode": 4}. Rows without that object, such as
        // the format and version rows, are imported as written.
        std::string text = row.text;
        const std::string good = R"({"tablet:0/pen:0": {"double-click-time": 300, )";
        if (const std::size_t at = text.find(R"({"tablet:0/pen:0": {)"); at != std::string::npos)
            text.replace(at, std::strlen(R"({"tablet:0/pen:0": {)"), good);
        const std::string file = mFolder.File("bad.json");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before tabletctl reads it. Each row overwrites the same file.
        std::ofstream(file) << text;
        std::string out, err;
        EXPECT_EQ(Ctl({"import", file}, out, &err), 2);
        EXPECT_NE(err.find(row.message), std::string::npos) << err;
        EXPECT_NE(err.find("nothing was changed"), std::string::npos) << err;
    }
    EXPECT_EQ(Value({"list", "--json"}), before);
    // Saving writes the driver's current tree, so a change left in memory by a refused import
    // would now show up in the file.
    Value({"save"});
    EXPECT_EQ(saved(), savedBefore) << "nothing changed, menus and applications included";
    std::string out, err;
    // A file that does not exist is refused with the same status 2.
    EXPECT_EQ(Ctl({"import", mFolder.File("missing.json")}, out, &err), 2);
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
}

// Runs the bash completion script with the tabletctl under test first on PATH, so candidates such
// as tablet:0/record:2 or 1267 can come only from the running driver.
TEST_F(TabletctlNamesTest, BashCompletionOffersCommandsObjectsAndNamesOfTheRunningDriver)
{
    struct SRow
    {
        const char* words; ///< after "tabletctl --port-dir DIR"; the last one is completed
        const char* offered;
    };
    const SRow rows[] = {
        {"ex", "export"},
        {"get ", "tablet:0/record:2"},
        {"list --app ", "1267"},
        {"get pen double-click-d", "double-click-distance"},
        {"set tablet:0 ", "name model"},
        {"get --app Krita pen tip", "tip-feel tip-function"},
    };
    const std::string ctl = CTabletDriverProcess::CtlPath();
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.words);
        // read -ra splits the words on whitespace and drops a trailing space. A line that ends in
        // a space therefore gets an empty word appended, which stands for completing a new word,
        // and COMP_CWORD points at the last word.
        const std::string script =
            "PATH=" + ctl.substr(0, ctl.rfind('/')) +
            ":$PATH; source " PENVIA_SOURCE_DIR
            "/driver/completion/tabletctl; read -ra COMP_WORDS <<< \"tabletctl --port-dir " +
            mEnv.PortDirectory() + " " + row.words + "\"; " +
            (std::string(row.words).back() == ' ' ? "COMP_WORDS+=(''); " : "") +
            "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _tabletctl; echo \"${COMPREPLY[*]}\"";
        std::string out, err;
        ASSERT_EQ(RunProgram("/bin/bash", {"-c", script}, out, &err), 0) << err;
        // Only containment is checked. A two-word entry such as "name model" must appear as those
        // adjacent words in the space-joined COMPREPLY; other candidates may surround them.
        EXPECT_NE(out.find(row.offered), std::string::npos) << out;
    }
}
} // namespace
