// tabletctl: the driver's command-line client.
#include "driver/CTabletCtl.h"

#include "driver/CDriverServer.h"
#include "driver/UKeyPathText.h"
#include "driver/UValueBytes.h"
#include "driver/UValueText.h"
#include "link/ECommand.h"
#include "platform/messageport/UPortDirectory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace
{
constexpr std::uint32_t kCmdDescribe = kCmdReserved7;

OBJECT_KEY K(std::uint16_t parameter, std::uint32_t selector = 0, std::uint32_t mode = kAddrByIndex)
{
    OBJECT_KEY key;
    key.parameter = parameter;
    key.selector = selector;
    key.mode = mode;
    return key;
}

void Fill(std::initializer_list<OBJECT_KEY> path, OBJECT_KEY* keys)
{
    ResetObjectKey(keys, kKeySlots);
    std::size_t i = 0;
    for (const OBJECT_KEY& key : path)
        keys[i++] = key;
}

const char* const kSynopsis =
    "Usage: tabletctl [--port-dir DIR] [--port NAME | --fallback] [--hex] COMMAND ...\n"
    "   or: tabletctl --help | --version\n";

const char* const kCommands =
    "\n"
    "Commands:\n"
    "  get OBJECT NAME           print a named setting of OBJECT (takes --app ID)\n"
    "  get-default OBJECT NAME   print its default (takes --app ID)\n"
    "  set OBJECT NAME VALUE     change it (takes --app ID)\n"
    "  list [OBJECT] [--json]    every named setting with value, default and unit (takes\n"
    "                            --app ID)\n"
    "  export [FILE]             write the changed settings as JSON (to standard output)\n"
    "  import FILE               apply an export to the driver and save\n"
    "  get PATH                  print the value at PATH\n"
    "  get-default PATH          print its default\n"
    "  set PATH VALUE            change it\n"
    "  create PATH [VALUE]       make an object; prints the new index\n"
    "  delete PATH               remove an object\n"
    "  tree                      the tablets, tools and applications the driver holds\n"
    "  save                      make the driver write its preferences\n"
    "  tool TABLET ACTION        move the simulated tool of TABLET; ACTION is one of\n"
    "                            in RECORD, take TOOL, out, move X Y [PRESSURE],\n"
    "                            switches MASK, tilt X Y, script, show\n"
    "\n"
    "OBJECT: driver, tablet[:N], [tablet:N/]pen[:K], [tablet:N/]puck[:K],\n"
    "[tablet:N/]record:R, or app:ID (an application's own record; ID: identifier, name or\n"
    "long name). --app ID with pen or puck picks the tool's record for that application;\n"
    "alone it picks the application's own record.\n"
    "\n"
    "PATH: segments separated by '/', each PARAMETER[:SELECTOR][@index|kind|id|m5], where\n"
    "PARAMETER is a number or one of the names tablet record part popup entry controls area\n"
    "mapping apps app system battery.\n"
;

const char* const kExamples =
    "\n"
    "Examples:\n"
    "  tabletctl set pen double-click-distance 4\n"
    "                            the pen's double-click distance for all applications\n"
    "  tabletctl list pen --app org.kde.krita\n"
    "                            the pen's settings for one application\n"
    "  tabletctl export > settings.json\n"
    "                            a copy of every changed setting\n"
    "  tabletctl get tablet:0/29\n"
    "                            the first tablet's name, by key path\n";

/// What --help says beside the synopsis and the commands.
const char* const kDescription =
    "Reads and changes the settings that the pen tablet driver tabletdriverd holds, by name or\n"
    "along key paths, lists them, and keeps copies of them.\n"
    "\n"
    "Options:\n"
    "  --port-dir DIR     the folder of the driver's port (default: $MESSAGE_PORT_DIR, else\n"
    "                     $XDG_RUNTIME_DIR, else /tmp/message-ports-UID)\n"
    "  --port NAME        the port's name (default: com.kolvo.VadIraduzDriverMessageServer)\n"
    "  --fallback         use the fallback port com.kolvo.DriverMessageServer\n"
    "  --hex              show and read every value as hex bytes\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

const char* const kExitStatus =
    "\n"
    "Exit status:\n"
    "  0    done\n"
    "  1    the driver refused the request (its result code is named on standard error)\n"
    "  2    the command line is wrong, or an import file does not fit\n"
    "  3    the driver does not answer, or its port is not the user's own\n";
} // namespace

const char* CTabletCtl::ResultText(OSErr16 result)
{
    switch (result)
    {
    case kErrNotFound:
        return "no such object, value or default";
    case kErrMalformed:
        return "malformed request (wrong value size or key path)";
    case kErrNotSupported:
        return "not supported by this value";
    case kErrNotSaved:
        return "the driver could not write its preferences";
    case kErrNoMemory:
        return "no more objects of this kind can be made";
    case kErrGeneric:
        return "no reply from the driver";
    default:
        return "refused by the driver";
    }
}

int CTabletCtl::Usage(const std::string& problem)
{
    if (!problem.empty())
        mErr << "tabletctl: " << problem << "\n";
    mErr << kSynopsis << kCommands << kExamples;
    return 2;
}

bool CTabletCtl::Connect()
{
    if (mpConnection)
        return true;
    const std::string directory = mPortDir.empty() ? UPortDirectory::Path() : mPortDir;
    std::vector<std::string> names;
    if (!mPortName.empty())
        names.push_back(mPortName);
    else
        names = {CDriverServer::kPrimaryPortName, CDriverServer::kFallbackPortName};
    for (const std::string& name : names)
    {
        std::string refusal;
        if ((mpConnection = CDriverConnection::Open(directory + "/" + name, 1.0, &refusal)))
            return true;
        if (!refusal.empty())
        {
            // Another user could answer in the driver's name: say so rather than use it.
            mErr << "tabletctl: not using the driver port: " << refusal << "\n";
            return false;
        }
    }
    mErr << "tabletctl: no driver answers in " << directory << "\n";
    return false;
}

OSErr16 CTabletCtl::Request(std::uint32_t command, const OBJECT_KEY* keys,
                            std::vector<std::uint8_t>& value)
{
    return mpConnection->Request(command, keys, value);
}

bool CTabletCtl::Describe(const OBJECT_KEY* keys, SValueInfo& info, OSErr16& result)
{
    std::vector<std::uint8_t> bytes(sizeof(SValueInfo));
    result = Request(kCmdDescribe, keys, bytes);
    if (result != kNoErr)
        return false;
    std::memcpy(&info, bytes.data(), sizeof info);
    return true;
}

int CTabletCtl::Fail(const std::string& what, OSErr16 result)
{
    mErr << "tabletctl: " << what << ": result " << result << ": " << ResultText(result) << "\n";
    return result == kErrGeneric ? 3 : 1;
}

int CTabletCtl::Run(const std::vector<std::string>& args)
{
    std::size_t at = 0;
    for (; at < args.size() && args[at].rfind("--", 0) == 0; ++at)
    {
        if (args[at] == "--port-dir" && at + 1 < args.size())
            mPortDir = args[++at];
        else if (args[at] == "--port" && at + 1 < args.size())
            mPortName = args[++at];
        else if (args[at] == "--fallback")
            mPortName = CDriverServer::kFallbackPortName;
        else if (args[at] == "--hex")
            mHex = true;
        else if (args[at] == "--help")
        {
            mOut << kSynopsis << kDescription << kCommands << kExitStatus << kExamples;
            return 0;
        }
        else if (args[at] == "--version")
        {
            mOut << "tabletctl " PENVIA_VERSION "\n";
            return 0;
        }
        else
            return Usage("unknown option " + args[at]);
    }
    if (at >= args.size())
        return Usage("no command");
    const std::string command = args[at];
    std::vector<std::string> rest;
    bool appGiven = false;
    for (std::size_t i = at + 1; i < args.size(); ++i)
    {
        if (args[i] == "--app")
        {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return Usage("--app needs an application");
            mApp = args[++i];
            appGiven = true;
        }
        else if (args[i] == "--json")
            mJson = true;
        else
            rest.push_back(args[i]);
    }
    if (command != "get" && command != "get-default" && command != "set" && command != "create" &&
        command != "delete" && command != "tree" && command != "save" && command != "tool" &&
        command != "list" && command != "export" && command != "import")
        return Usage("unknown command " + command);
    if (mJson && command != "list")
        return Usage("--json goes with list");
    if (appGiven && command != "list" && command != "get" && command != "get-default" &&
        command != "set")
        return Usage("--app goes with list, get, get-default and set");
    if (!Connect())
        return 3;
    if (command == "tree")
        return rest.empty() ? Tree() : Usage("tree takes no arguments");
    if (command == "save")
    {
        OBJECT_KEY keys[kKeySlots];
        Fill({K(102)}, keys);
        std::vector<std::uint8_t> value(1);
        const OSErr16 result = Request(kCmdGet, keys, value);
        if (result == kErrNotSaved)
        {
            // The driver answered: it is there, but its file was not written; say why.
            const std::uint32_t cause = mpConnection->LastDetail();
            mErr << "tabletctl: save failed: result " << result << ": " << ResultText(result)
                 << (cause != 0 ? std::string(": ") + std::strerror(static_cast<int>(cause)) : "")
                 << " (the driver's log names the file)\n";
            return 1;
        }
        return result == kNoErr ? 0 : Fail("save", result);
    }
    if (command == "tool")
        return Tool(rest);
    if (command == "list")
        return List(rest);
    if (command == "export")
        return Export(rest);
    if (command == "import")
        return Import(rest);
    if (command == "get" || command == "get-default" || command == "set")
    {
        // By name: OBJECT NAME [VALUE], or NAME [VALUE] of the application --app names.
        const std::size_t named = command == "set" ? 3 : 2;
        if (rest.size() == named)
            return NamedCommand(command, rest[0], rest[1], named == 3 ? &rest[2] : nullptr);
        if (appGiven && rest.size() == named - 1)
            return NamedCommand(command, "", rest[0], named == 3 ? &rest[1] : nullptr);
        if (!rest.empty() && CSettingNames::IsName(rest[0]))
            return Usage(rest[0] + " is a setting of an object: " + command + " OBJECT " + rest[0] +
                         (named == 3 ? " VALUE" : ""));
    }
    return ValueCommand(command, rest);
}

int CTabletCtl::ValueCommand(const std::string& command, const std::vector<std::string>& args)
{
    const bool needsValue = command == "set";
    const bool mayTakeValue = command == "create";
    if (args.empty() || args.size() > 2 || (needsValue && args.size() != 2) ||
        (!needsValue && !mayTakeValue && args.size() != 1))
        return Usage(command + " takes a path" + (needsValue ? " and a value" : ""));
    OBJECT_KEY keys[kKeySlots];
    std::string error;
    if (!UKeyPathText::Parse(args[0], keys, error))
        return Usage(error);
    const std::string what = command + " " + UKeyPathText::Format(keys);

    SValueInfo info;
    OSErr16 result = kNoErr;
    if (!Describe(keys, info, result))
        return Fail(what, result);
    const auto format = mHex ? EValueFormat::kBytes : static_cast<EValueFormat>(info.format);
    std::vector<std::uint8_t> value(info.size);
    if (args.size() == 2 && !UValueText::Parse(format, info.size, args[1], value, error))
        return Usage("value for " + UKeyPathText::Format(keys) + ": " + error);

    const std::uint32_t code = command == "get"           ? kCmdGet
                               : command == "get-default" ? kCmdGetDefault
                               : command == "set"         ? kCmdSet
                               : command == "create"      ? kCmdCreate
                                                          : kCmdDelete;
    if (code == kCmdDelete)
        value.clear();
    result = Request(code, keys, value);
    if (result != kNoErr)
        return Fail(what, result);
    if (code == kCmdGet || code == kCmdGetDefault)
        mOut << UValueText::Format(format, value) << "\n";
    else if (code == kCmdCreate && value.size() >= 2)
        mOut << UValueBytes::ToInteger(std::string(reinterpret_cast<char*>(value.data()), 2))
             << "\n";
    return 0;
}

bool CTabletCtl::ReadNumber(std::initializer_list<OBJECT_KEY> path, std::size_t size,
                            std::uint64_t& number)
{
    OBJECT_KEY keys[kKeySlots];
    Fill(path, keys);
    std::vector<std::uint8_t> value(size);
    number = 0;
    if (Request(kCmdGet, keys, value) != kNoErr)
        return false;
    number = static_cast<std::uint64_t>(
        UValueBytes::ToInteger(std::string(reinterpret_cast<char*>(value.data()), size)));
    return true;
}

bool CTabletCtl::ReadText(std::initializer_list<OBJECT_KEY> path, std::string& text)
{
    OBJECT_KEY keys[kKeySlots];
    Fill(path, keys);
    std::vector<std::uint8_t> value(256);
    text.clear();
    if (Request(kCmdGet, keys, value) != kNoErr)
        return false;
    text = UValueText::Format(EValueFormat::kFlatString, value);
    return true;
}

bool CTabletCtl::ReadToolRecord(std::uint32_t tablet, std::uint32_t record, std::uint64_t& type,
                                std::uint64_t& serial, std::uint64_t& app)
{
    const auto read = [&](std::uint16_t parameter, std::size_t size, std::uint64_t& out) {
        return ReadNumber({K(kParamTablet, tablet), K(kParamRecord, record), K(parameter)}, size,
                          out);
    };
    std::uint64_t alive = 0;
    if (!read(kParamPresence, 1, alive) || !alive)
        return false;
    read(kParamToolType, 2, type);
    read(kParamToolSerial, 4, serial);
    read(kParamAppId, 4, app);
    return true;
}

int CTabletCtl::Tree()
{
    OBJECT_KEY keys[kKeySlots];
    Fill({K(219)}, keys);
    std::vector<std::uint8_t> version(5);
    const OSErr16 result = Request(kCmdGet, keys, version);
    if (result != kNoErr)
        return Fail("tree", result);
    std::uint64_t running = 0, tablets = 0, apps = 0;
    ReadNumber({K(193)}, 1, running);
    ReadNumber({K(28, 2)}, 2, tablets);
    ReadNumber({K(18), K(28)}, 2, apps);

    // Application names by identifier, for the records and function sets below.
    std::vector<std::pair<std::uint64_t, std::string>> names;
    for (std::uint32_t i = 0; i < apps; ++i)
    {
        std::uint64_t id = 0;
        std::string name;
        ReadNumber({K(18), K(9, i), K(116)}, 4, id);
        ReadText({K(18), K(9, i), K(117)}, name);
        names.emplace_back(id, name);
    }
    auto appText = [&](std::uint64_t id)
    {
        if (id == 0)
            return std::string("all applications");
        for (const auto& [known, name] : names)
            if (known == id)
                return "application " + std::to_string(id) + " (" + name + ")";
        return "application " + std::to_string(id);
    };

    mOut << "driver " << UValueText::Format(EValueFormat::kVersion, version) << ", pane "
         << (running ? "running" : "not running") << "\n";
    for (std::uint32_t t = 0; t < tablets; ++t)
    {
        std::uint64_t present = 0, model = 0, records = 0, menus = 0;
        ReadNumber({K(2, t), K(172)}, 1, present);
        if (!present)
        {
            mOut << "tablet " << t << ": gone\n";
            continue;
        }
        std::string name;
        ReadText({K(2, t), K(29)}, name);
        ReadNumber({K(2, t), K(124)}, 2, model);
        mOut << "tablet " << t << ": " << name << ", model " << model << "\n";
        ReadNumber({K(2, t), K(28, 4)}, 2, records);
        for (std::uint32_t r = 0; r < records; ++r)
        {
            std::uint64_t alive = 0, type = 0, serial = 0, app = 0, number = 0;
            ReadNumber({K(2, t), K(4, r), K(172)}, 1, alive);
            if (!alive)
                continue;
            ReadNumber({K(2, t), K(4, r), K(115)}, 2, type);
            ReadNumber({K(2, t), K(4, r), K(38)}, 4, serial);
            ReadNumber({K(2, t), K(4, r), K(116)}, 4, app);
            ReadNumber({K(2, t), K(4, r), K(37)}, 2, number);
            std::string toolName;
            ReadText({K(2, t), K(4, r), K(188)}, toolName);
            mOut << "  record " << r << ": "
                 << (CDeviceProfile::IsPuckType(static_cast<std::uint16_t>(type)) ? "puck" : "pen")
                 << " (type " << type << "), serial " << serial << ", tool " << number << ", "
                 << appText(app) << (toolName.empty() ? "" : ", named \"" + toolName + "\"")
                 << "\n";
        }
        ReadNumber({K(2, t), K(28, 9, kAddrByID), K(7)}, 2, menus);
        for (std::uint32_t m = 0; m < menus; ++m)
        {
            std::uint64_t app = 0, entries = 0;
            ReadNumber({K(2, t), K(7, m), K(116)}, 4, app);
            ReadNumber({K(2, t), K(7, m), K(146)}, 2, entries);
            mOut << "  function set " << m << ": " << appText(app) << ", pop-up menu of " << entries
                 << (entries == 1 ? " entry" : " entries") << "\n";
        }
    }
    mOut << "applications:" << (names.empty() ? " none" : "") << "\n";
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        std::string longName;
        ReadText({K(18), K(9, static_cast<std::uint32_t>(i)), K(118)}, longName);
        mOut << "  " << i << ": " << names[i].second << " (" << longName << "), id "
             << names[i].first << "\n";
    }
    return 0;
}

int CTabletCtl::Tool(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return Usage("tool needs a tablet index and an action");
    char* end = nullptr;
    const unsigned long tablet = std::strtoul(args[0].c_str(), &end, 10);
    if (args[0].empty() || *end != '\0' || tablet > 0xFFFF)
        return Usage("bad tablet index " + args[0]);
    const auto t = static_cast<std::uint32_t>(tablet);
    auto number = [&](const std::string& text, std::int64_t& out)
    {
        char* stop = nullptr;
        errno = 0;
        out = std::strtoll(text.c_str(), &stop, 0);
        return !text.empty() && *stop == '\0' && errno == 0 && out >= INT32_MIN && out <= INT32_MAX;
    };
    auto write = [&](std::uint32_t field, std::int64_t value) -> OSErr16
    {
        OBJECT_KEY keys[kKeySlots];
        Fill({K(2, t), K(168, field)}, keys);
        std::vector<std::uint8_t> bytes(4);
        const std::string encoded = UValueBytes::Integer(value, 4);
        std::memcpy(bytes.data(), encoded.data(), 4);
        return Request(kCmdSet, keys, bytes);
    };
    const std::string& action = args[1];
    std::vector<std::pair<std::uint32_t, std::int64_t>> writes;
    std::int64_t a = 0, b = 0, c = 0;
    if (action == "in" && args.size() == 3 && number(args[2], a))
        writes = {{2, a}};
    else if (action == "take" && args.size() == 3 && number(args[2], a))
        writes = {{20, a}}; // the profile's tool number, met before or not
    else if (action == "out" && args.size() == 2)
        writes = {{1, 0}};
    else if (action == "move" && (args.size() == 4 || args.size() == 5) && number(args[2], a) &&
             number(args[3], b) && (args.size() == 4 || number(args[4], c)))
    {
        writes = {{6, a}, {7, b}};
        if (args.size() == 5)
            writes.emplace_back(8, c);
    }
    else if (action == "switches" && args.size() == 3 && number(args[2], a))
        writes = {{18, a}};
    else if (action == "tilt" && args.size() == 4 && number(args[2], a) && number(args[3], b))
        writes = {{9, a}, {10, b}};
    else if (action == "script" && args.size() == 2)
        writes = {{31, 1}};
    else if (action == "show" && args.size() == 2)
    {
        OBJECT_KEY keys[kKeySlots];
        Fill({K(2, t), K(168, 0)}, keys);
        std::vector<std::uint8_t> reading(52);
        const OSErr16 result = Request(kCmdGet, keys, reading);
        if (result != kNoErr)
            return Fail("tool show", result);
        const std::string raw(reinterpret_cast<char*>(reading.data()), reading.size());
        static const char* const kFields[] = {
            "proximity", "record", "in proximity", "device", "serial",   "x",        "y",
            "pressure",  "tilt x", "tilt y",       "z",      "rotation", "tool type"};
        for (std::size_t i = 0; i < 13; ++i)
            mOut << kFields[i] << ": " << UValueBytes::Int32At(raw, i) << "\n";
        return 0;
    }
    else
        return Usage("bad tool action");
    for (const auto& [field, value] : writes)
        if (const OSErr16 result = write(field, value); result != kNoErr)
            return Fail("tool " + action, result);
    return 0;
}

namespace
{
/// A whole decimal number of text; false for anything else.
bool ParseIndex(const std::string& text, std::uint32_t& number)
{
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    number = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}

/// Splits "word" or "word:N"; false when N is given but not a number.
bool SplitIndexed(const std::string& text, std::string& word, std::uint32_t& number, bool& given)
{
    const std::size_t colon = text.find(':');
    word = text.substr(0, colon);
    given = colon != std::string::npos;
    number = 0;
    return !given || ParseIndex(text.substr(colon + 1), number);
}
} // namespace

int CTabletCtl::ResolveApplication(SObjectRef& ref)
{
    std::uint64_t apps = 0;
    if (!ReadNumber({K(kParamApplications), K(kParamCount)}, 2, apps))
        return Fail("applications", kErrNotFound);
    std::uint32_t wanted = 0;
    const bool numeric = ParseIndex(mApp, wanted);
    for (std::uint32_t i = 0; i < apps; ++i)
    {
        std::uint64_t id = 0;
        std::string name, longName;
        ReadNumber({K(kParamApplications), K(kParamApplication, i), K(kParamAppId)}, 4, id);
        ReadText({K(kParamApplications), K(kParamApplication, i), K(117)}, name);
        ReadText({K(kParamApplications), K(kParamApplication, i), K(118)}, longName);
        if ((numeric && id == wanted) || mApp == name || mApp == longName)
        {
            ref.appId = id;
            if (ref.kind == ESettingObject::kDriver)
            {
                ref.kind = ESettingObject::kApplication;
                ref.path = {K(kParamApplications), K(kParamApplication, i)};
                ref.label = "app:" + std::to_string(id);
            }
            return 0;
        }
    }
    mErr << "tabletctl: no application " << mApp << " has settings of its own\n";
    return 1;
}

int CTabletCtl::ResolveTool(std::uint32_t tablet, bool pen, bool byRecord, std::uint32_t number,
                            SObjectRef& ref)
{
    std::uint64_t records = 0;
    ReadNumber({K(kParamTablet, tablet), K(kParamCount, kParamRecord)}, 2, records);
    // The tools in the order the driver first lists them; K-th of the kind asked for.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> tools; // serial, type
    std::int64_t found = -1;
    for (std::uint32_t r = 0; r < records && found < 0; ++r)
    {
        std::uint64_t type = 0, serial = 0, app = 0;
        if (!ReadToolRecord(tablet, r, type, serial, app))
            continue;
        const bool isPen = !CDeviceProfile::IsPuckType(static_cast<std::uint16_t>(type));
        if (byRecord)
        {
            if (r == number)
            {
                found = r;
                pen = isPen;
            }
            continue;
        }
        if (isPen != pen)
            continue;
        const auto tool = std::make_pair(serial, type);
        auto known = std::find(tools.begin(), tools.end(), tool);
        if (known == tools.end())
            known = tools.insert(tools.end(), tool);
        if (static_cast<std::uint32_t>(known - tools.begin()) == number && app == ref.appId)
            found = r;
    }
    if (found < 0)
    {
        mErr << "tabletctl: no " << ref.label
             << (ref.appId != 0 ? " record for application " + std::to_string(ref.appId) : "")
             << " on this driver\n";
        return 1;
    }
    const auto r = static_cast<std::uint32_t>(found);
    ref.kind = pen ? ESettingObject::kPen : ESettingObject::kTool;
    ref.tablet = tablet;
    ref.path = {K(kParamTablet, tablet), K(kParamRecord, r)};
    ReadNumber({K(kParamTablet, tablet), K(kParamRecord, r), K(kParamToolSerial)}, 4, ref.serial);
    ReadNumber({K(kParamTablet, tablet), K(kParamRecord, r), K(kParamAppId)}, 4, ref.appId);
    ReadNumber({K(kParamTablet, tablet), K(kParamRecord, r), K(kParamToolNumber)}, 2,
               ref.toolNumber);
    return 0;
}

int CTabletCtl::ResolveObject(const std::string& text, SObjectRef& ref)
{
    ref = SObjectRef{};
    ref.label = text;
    if (text.empty())
    {
        if (mApp.empty())
            return Usage("no object given");
        return ResolveApplication(ref);
    }
    if (text.rfind("app:", 0) == 0)
    {
        if (!mApp.empty())
            return Usage("app:ID and --app both name an application");
        mApp = text.substr(4);
        const int status =
            mApp.empty() ? Usage("app: needs an application") : ResolveApplication(ref);
        mApp.clear();
        return status;
    }
    if (text == "driver")
    {
        if (!mApp.empty())
            return Usage("--app does not go with the driver");
        return 0;
    }
    // [tablet[:N]/]TOOL or tablet[:N]
    std::string first = text, second;
    if (const std::size_t slash = text.find('/'); slash != std::string::npos)
    {
        first = text.substr(0, slash);
        second = text.substr(slash + 1);
        if (second.empty() || second.find('/') != std::string::npos)
            return Usage("bad object " + text);
    }
    std::string word;
    std::uint32_t number = 0, tablet = 0;
    bool given = false;
    if (!SplitIndexed(first, word, number, given))
        return Usage("bad object " + text);
    if (word == "tablet")
    {
        tablet = number;
        std::uint64_t used = 0, present = 0;
        ReadNumber({K(kParamCount, kParamTablet)}, 2, used);
        if (tablet >= used ||
            !ReadNumber({K(kParamTablet, tablet), K(kParamPresence)}, 1, present) || !present)
        {
            mErr << "tabletctl: no tablet " << tablet << " on this driver\n";
            return 1;
        }
        if (second.empty())
        {
            if (!mApp.empty())
                return Usage("--app does not go with a tablet");
            ref.kind = ESettingObject::kTablet;
            ref.tablet = tablet;
            ref.path = {K(kParamTablet, tablet)};
            return 0;
        }
        if (!SplitIndexed(second, word, number, given))
            return Usage("bad object " + text);
    }
    else if (!second.empty())
        return Usage("bad object " + text);
    if (word != "pen" && word != "puck" && word != "record")
        return Usage("unknown object " + text +
                     " (driver, tablet[:N], pen[:K], puck[:K], record:R)");
    if (word == "record" && !given)
        return Usage("record needs its number: record:R");
    if (word == "record" && !mApp.empty())
        return Usage("--app does not go with a record number");
    ref.kind = ESettingObject::kTool; // the application picks the tool's record
    if (!mApp.empty())
        if (const int status = ResolveApplication(ref); status != 0)
            return status;
    return ResolveTool(tablet, word == "pen", word == "record", number, ref);
}

bool CTabletCtl::SettingPath(const SObjectRef& ref, const SSettingName& row, OBJECT_KEY* keys)
{
    std::vector<OBJECT_KEY> path = ref.path;
    switch (row.place)
    {
    case ESettingPlace::kOwn:
        break;
    case ESettingPlace::kTip:
        path.push_back(K(kParamPart, 1));
        break;
    case ESettingPlace::kSideSwitch1:
        path.push_back(K(kParamPart, 2));
        break;
    case ESettingPlace::kSideSwitch2:
        path.push_back(K(kParamPart, 3));
        break;
    case ESettingPlace::kEraser:
        path.push_back(K(kParamPart, 4));
        break;
    case ESettingPlace::kScreenSide:
    case ESettingPlace::kTabletSide:
    case ESettingPlace::kMappingSet:
        // The record's mapping set: by application, tool serial and tool number.
        path = {K(kParamTablet, ref.tablet),
                K(kParamMapping),
                K(kParamMappingApp, static_cast<std::uint32_t>(ref.appId), kAddrByID),
                K(kMappingSetOfRecord),
                K(kParamMappingApp),
                K(kParamMappingTool, static_cast<std::uint32_t>(ref.serial), kAddrByID),
                K(kParamMappingTool, static_cast<std::uint32_t>(ref.toolNumber))};
        if (row.place == ESettingPlace::kScreenSide)
            path.push_back(K(kParamScreenSide, 2));
        else if (row.place == ESettingPlace::kTabletSide)
            path.push_back(K(kParamTabletSide, 2));
        break;
    }
    path.push_back(K(row.parameter));
    if (path.size() > kKeySlots)
        return false;
    ResetObjectKey(keys, kKeySlots);
    std::copy(path.begin(), path.end(), keys);
    return true;
}

OSErr16 CTabletCtl::ReadNamed(const SObjectRef& ref, const SSettingName& row, SNamedValue& out)
{
    out = SNamedValue{};
    out.row = &row;
    OBJECT_KEY keys[kKeySlots];
    if (!SettingPath(ref, row, keys))
        return kErrMalformed;
    SValueInfo info;
    OSErr16 result = kNoErr;
    if (!Describe(keys, info, result))
        return result;
    out.format = static_cast<EValueFormat>(info.format);
    out.value.resize(info.size);
    if ((result = Request(kCmdGet, keys, out.value)) != kNoErr)
        return result;
    out.defaultValue.resize(info.size);
    out.hasDefault = Request(kCmdGetDefault, keys, out.defaultValue) == kNoErr;
    return kNoErr;
}

int CTabletCtl::NamedCommand(const std::string& command, const std::string& object,
                             const std::string& name, const std::string* text)
{
    SObjectRef ref;
    if (const int status = ResolveObject(object, ref); status != 0)
        return status;
    const SSettingName* row = CSettingNames::Find(ref.kind, name);
    if (row == nullptr)
        return Usage("no setting " + name + " on " + ref.label + " (tabletctl list " + ref.label +
                     " shows them)");
    OBJECT_KEY keys[kKeySlots];
    if (!SettingPath(ref, *row, keys))
        return Usage("no path for " + name);
    const std::string what = command + " " + ref.label + " " + name;
    SValueInfo info;
    OSErr16 result = kNoErr;
    if (!Describe(keys, info, result))
        return Fail(what, result);
    const auto format = static_cast<EValueFormat>(info.format);
    std::vector<std::uint8_t> value(info.size);
    if (text != nullptr)
    {
        std::string error;
        if (!UValueText::Parse(format, info.size, *text, value, error))
            return Usage("value for " + name + ": " + error);
        if (row->HasRange())
        {
            const std::int64_t number = UValueBytes::ToInteger(
                std::string_view(reinterpret_cast<const char*>(value.data()), value.size()),
                format == EValueFormat::kSigned);
            if (number < row->minimum || number > row->maximum)
                return Usage("value for " + name + ": " + *text + " is out of range " +
                             std::to_string(row->minimum) + " to " + std::to_string(row->maximum));
        }
    }
    const std::uint32_t code = command == "get"   ? kCmdGet
                               : command == "set" ? kCmdSet
                                                  : kCmdGetDefault;
    if ((result = Request(code, keys, value)) != kNoErr)
        return Fail(what, result);
    if (code != kCmdSet)
        mOut << UValueText::Format(format, value) << "\n";
    return 0;
}

std::vector<std::string> CTabletCtl::AllObjects()
{
    std::vector<std::string> objects = {"driver"};
    std::uint64_t used = 0;
    ReadNumber({K(kParamCount, kParamTablet)}, 2, used);
    for (std::uint32_t t = 0; t < used; ++t)
    {
        std::uint64_t present = 0, records = 0;
        if (!ReadNumber({K(kParamTablet, t), K(kParamPresence)}, 1, present) || !present)
            continue;
        const std::string tablet = "tablet:" + std::to_string(t);
        objects.push_back(tablet);
        ReadNumber({K(kParamTablet, t), K(kParamCount, kParamRecord)}, 2, records);
        for (std::uint32_t r = 0; r < records; ++r)
        {
            std::uint64_t alive = 0;
            if (ReadNumber({K(kParamTablet, t), K(kParamRecord, r), K(kParamPresence)}, 1, alive) &&
                alive)
                objects.push_back(tablet + "/record:" + std::to_string(r));
        }
    }
    std::uint64_t apps = 0;
    ReadNumber({K(kParamApplications), K(kParamCount)}, 2, apps);
    for (std::uint32_t i = 0; i < apps; ++i)
    {
        std::uint64_t id = 0;
        if (ReadNumber({K(kParamApplications), K(kParamApplication, i), K(kParamAppId)}, 4, id))
            objects.push_back("app:" + std::to_string(id));
    }
    return objects;
}

int CTabletCtl::List(const std::vector<std::string>& args)
{
    if (args.size() > 1)
        return Usage("list takes at most one object");
    std::vector<std::string> objects;
    if (!args.empty() || !mApp.empty())
        objects.push_back(args.empty() ? "" : args[0]);
    else
        objects = AllObjects();

    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const std::string& object : objects)
    {
        SObjectRef ref;
        if (const int status = ResolveObject(object, ref); status != 0)
            return status;
        std::vector<SNamedValue> values;
        for (const SSettingName& row : CSettingNames::All())
        {
            if (!CSettingNames::AppliesTo(row.object, ref.kind))
                continue;
            SNamedValue value;
            const OSErr16 result = ReadNamed(ref, row, value);
            if (result == kErrNotFound && row.optional)
                continue;
            if (result != kNoErr)
                return Fail("list " + ref.label + " " + row.name, result);
            values.push_back(std::move(value));
        }
        if (mJson)
        {
            auto& settings = document[ref.label] = nlohmann::ordered_json::object();
            for (const SNamedValue& value : values)
            {
                auto typed = [&](const std::vector<std::uint8_t>& bytes) -> nlohmann::ordered_json
                {
                    if (value.format == EValueFormat::kUnsigned)
                        return static_cast<std::uint64_t>(UValueBytes::ToInteger(std::string_view(
                            reinterpret_cast<const char*>(bytes.data()), bytes.size())));
                    if (value.format == EValueFormat::kSigned)
                        return UValueBytes::ToInteger(
                            std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                             bytes.size()),
                            true);
                    return UValueText::Format(value.format, bytes);
                };
                settings[value.row->name] = {
                    {"value", typed(value.value)},
                    {"default", value.hasDefault ? typed(value.defaultValue) : nullptr},
                    {"unit", value.row->unit},
                    {"kind", CSettingNames::KindText(value.format)},
                };
            }
            continue;
        }
        // Aligned columns: name, value, default, unit.
        std::vector<std::array<std::string, 4>> lines = {{"NAME", "VALUE", "DEFAULT", "UNIT"}};
        for (const SNamedValue& value : values)
            lines.push_back(
                {value.row->name, UValueText::Format(value.format, value.value),
                 value.hasDefault ? UValueText::Format(value.format, value.defaultValue) : "-",
                 value.row->unit});
        std::array<std::size_t, 3> widths{};
        for (const auto& line : lines)
            for (std::size_t c = 0; c < widths.size(); ++c)
                widths[c] = std::max(widths[c], line[c].size());
        if (objects.size() > 1)
            mOut << ref.label << ":\n";
        for (const auto& line : lines)
        {
            std::string text;
            for (std::size_t c = 0; c < widths.size(); ++c)
                text += line[c] + std::string(widths[c] - line[c].size() + 2, ' ');
            text += line[3];
            text.erase(text.find_last_not_of(' ') + 1);
            mOut << (objects.size() > 1 ? "  " : "") << text << "\n";
        }
    }
    if (mJson)
        mOut << document.dump(2) << "\n";
    return 0;
}

namespace
{
constexpr const char* kExportFormat = "penvia-tabletctl-settings";
constexpr const char* kAppMark = " app:";

/// A value as JSON: numbers as numbers, everything else in its text form.
nlohmann::ordered_json JsonValue(EValueFormat format, const std::vector<std::uint8_t>& bytes)
{
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (format == EValueFormat::kUnsigned)
        return static_cast<std::uint64_t>(UValueBytes::ToInteger(raw));
    if (format == EValueFormat::kSigned)
        return UValueBytes::ToInteger(raw, true);
    return UValueText::Format(format, bytes);
}

/// The object kind an export's object text stands for, without asking the driver.
bool KindOfObjectText(const std::string& object, ESettingObject& kind)
{
    const std::size_t slash = object.find('/');
    const std::string last = object.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string word = last.substr(0, last.find(':'));
    if (object == "driver")
        kind = ESettingObject::kDriver;
    else if (word == "tablet" && slash == std::string::npos)
        kind = ESettingObject::kTablet;
    else if (word == "pen")
        kind = ESettingObject::kPen;
    else if (word == "puck")
        kind = ESettingObject::kTool;
    else if (word == "app" && slash == std::string::npos)
        kind = ESettingObject::kApplication;
    else
        return false;
    return true;
}
} // namespace

std::vector<std::pair<std::string, std::string>> CTabletCtl::ExportTargets()
{
    std::vector<std::pair<std::string, std::string>> targets = {{"driver", ""}};
    std::uint64_t used = 0;
    ReadNumber({K(kParamCount, kParamTablet)}, 2, used);
    for (std::uint32_t t = 0; t < used; ++t)
    {
        std::uint64_t present = 0, records = 0;
        if (!ReadNumber({K(kParamTablet, t), K(kParamPresence)}, 1, present) || !present)
            continue;
        const std::string tablet = "tablet:" + std::to_string(t);
        targets.emplace_back(tablet, "");
        ReadNumber({K(kParamTablet, t), K(kParamCount, kParamRecord)}, 2, records);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> pens, pucks; // serial, type
        for (std::uint32_t r = 0; r < records; ++r)
        {
            std::uint64_t type = 0, serial = 0, app = 0;
            if (!ReadToolRecord(t, r, type, serial, app))
                continue;
            const bool pen = !CDeviceProfile::IsPuckType(static_cast<std::uint16_t>(type));
            auto& tools = pen ? pens : pucks;
            const auto tool = std::make_pair(serial, type);
            auto known = std::find(tools.begin(), tools.end(), tool);
            if (known == tools.end())
                known = tools.insert(tools.end(), tool);
            targets.emplace_back(tablet + (pen ? "/pen:" : "/puck:") +
                                     std::to_string(known - tools.begin()),
                                 app == 0 ? "" : std::to_string(app));
        }
    }
    std::uint64_t apps = 0;
    ReadNumber({K(kParamApplications), K(kParamCount)}, 2, apps);
    for (std::uint32_t i = 0; i < apps; ++i)
    {
        std::uint64_t id = 0;
        if (ReadNumber({K(kParamApplications), K(kParamApplication, i), K(kParamAppId)}, 4, id))
            targets.emplace_back("app:" + std::to_string(id), "");
    }
    return targets;
}

int CTabletCtl::ChangedSettings(const std::string& object, const std::string& app,
                                std::string& label, std::vector<SNamedValue>& values,
                                std::vector<SNamedValue>* all)
{
    SObjectRef ref;
    mApp = app;
    const int status = ResolveObject(object, ref);
    mApp.clear();
    if (status != 0)
        return status;
    label = object + (app.empty() ? "" : kAppMark + app);
    for (const SSettingName& row : CSettingNames::All())
    {
        if (!CSettingNames::AppliesTo(row.object, ref.kind))
            continue;
        SNamedValue value;
        const OSErr16 result = ReadNamed(ref, row, value);
        if (result == kErrNotFound && row.optional)
            continue;
        if (result != kNoErr)
            return Fail("export " + label + " " + row.name, result);
        if (all != nullptr)
            all->push_back(value);
        // Only writable values with a default travel; an unchanged one is left out.
        const SParamSpec* paramSpec = CParameterSchema::Find(row.leafKind, row.parameter);
        if (paramSpec == nullptr || paramSpec->Has(kParamReadOnly) || !value.hasDefault ||
            value.value == value.defaultValue)
            continue;
        values.push_back(std::move(value));
    }
    return 0;
}

int CTabletCtl::Export(const std::vector<std::string>& args)
{
    if (args.size() > 1)
        return Usage("export takes at most a file");
    nlohmann::ordered_json document = {{"format", kExportFormat}, {"version", 1}};
    auto& applications = document["applications"] = nlohmann::ordered_json::array();
    auto& settings = document["settings"] = nlohmann::ordered_json::object();
    for (const auto& [object, app] : ExportTargets())
    {
        std::string label;
        std::vector<SNamedValue> values;
        if (const int status = ChangedSettings(object, app, label, values, nullptr); status != 0)
            return status;
        if (object.rfind("app:", 0) == 0)
        {
            // Applications travel whole: the records and menus of each name them.
            mApp = object.substr(4);
            SObjectRef ref;
            ResolveObject("", ref);
            mApp.clear();
            nlohmann::ordered_json entry = nlohmann::ordered_json::object();
            for (const SSettingName& row : CSettingNames::All())
                if (row.object == ESettingObject::kApplication)
                {
                    SNamedValue value;
                    if (const OSErr16 result = ReadNamed(ref, row, value); result != kNoErr)
                        return Fail("export " + object + " " + row.name, result);
                    entry[row.name] = JsonValue(value.format, value.value);
                }
            applications.push_back(entry);
            continue;
        }
        if (values.empty())
            continue;
        auto& changed = settings[label] = nlohmann::ordered_json::object();
        for (const SNamedValue& value : values)
            changed[value.row->name] = JsonValue(value.format, value.value);
    }
    const std::string text = document.dump(2) + "\n";
    if (args.empty())
    {
        mOut << text;
        return 0;
    }
    std::ofstream file(args[0], std::ios::binary | std::ios::trunc);
    if (!(file << text) || !file.flush())
    {
        mErr << "tabletctl: cannot write " << args[0] << "\n";
        return 1;
    }
    return 0;
}

int CTabletCtl::CreateApplication(const nlohmann::json& entry)
{
    OBJECT_KEY keys[kKeySlots];
    Fill({K(kParamApplications), K(kParamAddApplication)}, keys);
    std::vector<std::uint8_t> reply(2);
    OSErr16 result = Request(kCmdCreate, keys, reply);
    if (result != kNoErr)
        return Fail("import: create application", result);
    const auto index = static_cast<std::uint32_t>(reply[0] | (reply[1] << 8));
    SObjectRef ref;
    ref.kind = ESettingObject::kApplication;
    ref.path = {K(kParamApplications), K(kParamApplication, index)};
    for (const SSettingName& row : CSettingNames::All())
    {
        if (row.object != ESettingObject::kApplication)
            continue;
        const SParamSpec* paramSpec = CParameterSchema::Find(row.leafKind, row.parameter);
        const nlohmann::json& field = entry.at(row.name);
        std::vector<std::uint8_t> value(paramSpec->size);
        std::string error;
        UValueText::Parse(paramSpec->format, paramSpec->size,
                          field.is_string() ? field.get<std::string>() : field.dump(), value,
                          error);
        SettingPath(ref, row, keys);
        if ((result = Request(kCmdSet, keys, value)) != kNoErr)
            return Fail(std::string("import: application ") + row.name, result);
    }
    return 0;
}

int CTabletCtl::CreateRecord(const std::string& object, const std::string& app)
{
    SObjectRef tool, application;
    if (const int status = ResolveObject(object, tool); status != 0)
        return status;
    mApp = app;
    const int status = ResolveApplication(application);
    mApp.clear();
    if (status != 0)
        return status;
    std::uint64_t type = 0;
    ReadNumber({tool.path[0], tool.path[1], K(kParamToolType)}, 2, type);
    // The creation record: tool type, tool number, serial, application identifier.
    const std::string record =
        UValueBytes::Integer(static_cast<std::int64_t>(type), 2) +
        UValueBytes::Integer(static_cast<std::int64_t>(tool.toolNumber), 2) +
        UValueBytes::Integer(static_cast<std::int64_t>(tool.serial), 4) +
        UValueBytes::Integer(static_cast<std::int64_t>(application.appId), 4);
    std::vector<std::uint8_t> value(record.begin(), record.end());
    OBJECT_KEY keys[kKeySlots];
    Fill({K(kParamTablet, tool.tablet), K(kParamAddRecord)}, keys);
    if (const OSErr16 result = Request(kCmdCreate, keys, value); result != kNoErr)
        return Fail("import: create the record of " + object + " for application " + app, result);
    return 0;
}

int CTabletCtl::Import(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return Usage("import takes a file");
    const std::string& path = args[0];
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (!file || !(text << file.rdbuf()))
    {
        mErr << "tabletctl: cannot read " << path << "\n";
        return 2;
    }
    // Everything is checked before anything is changed; a bad place is named and ends it.
    auto bad = [&](const std::string& place, const std::string& problem)
    {
        mErr << "tabletctl: " << path << ": " << place << ": " << problem
             << "; nothing was changed\n";
        return 2;
    };
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded())
        return bad("the whole file", "not a JSON document (or cut short)");
    if (!document.is_object() || !document.contains("format") ||
        document["format"] != kExportFormat)
        return bad("format", std::string("not a tabletctl export (\"") + kExportFormat + "\")");
    if (!document.contains("version") || document["version"] != 1)
        return bad("version", "only version 1 is read");
    const auto applications = document.find("applications");
    const auto settings = document.find("settings");
    if (applications == document.end() || !applications->is_array())
        return bad("applications", "an array of applications is wanted");
    if (settings == document.end() || !settings->is_object())
        return bad("settings", "an object of settings by object is wanted");

    std::vector<std::string> appIds;
    for (std::size_t i = 0; i < applications->size(); ++i)
    {
        const nlohmann::json& entry = (*applications)[i];
        const std::string place = "applications[" + std::to_string(i) + "]";
        if (!entry.is_object())
            return bad(place, "an object with id, name and long-name is wanted");
        if (!entry.contains("id") || !entry["id"].is_number_unsigned() ||
            entry["id"].get<std::uint64_t>() > 0xFFFFFFFFu)
            return bad(place + ".id", "a 32-bit identifier is wanted");
        for (const char* field : {"name", "long-name"})
            if (!entry.contains(field) || !entry[field].is_string() ||
                entry[field].get<std::string>().size() > 255)
                return bad(place + "." + field, "a text of at most 255 bytes is wanted");
        appIds.push_back(std::to_string(entry["id"].get<std::uint64_t>()));
    }

    struct SWrite
    {
        std::string label;
        const SSettingName* row;
        std::vector<std::uint8_t> value;
    };
    std::vector<SWrite> writes;
    std::vector<std::pair<std::string, std::string>> records; // per-application, maybe missing
    for (const auto& [label, values] : settings->items())
    {
        const std::string place = "settings[\"" + label + "\"]";
        const std::size_t mark = label.find(kAppMark);
        const std::string object = label.substr(0, mark);
        const std::string app =
            mark == std::string::npos ? "" : label.substr(mark + std::strlen(kAppMark));
        ESettingObject kind = ESettingObject::kDriver;
        std::uint32_t number = 0;
        if (!KindOfObjectText(object, kind) ||
            (!app.empty() && kind != ESettingObject::kPen && kind != ESettingObject::kTool))
            return bad(place, "not an object of settings");
        if (!app.empty() && (!ParseIndex(app, number) ||
                             std::find(appIds.begin(), appIds.end(), app) == appIds.end()))
            return bad(place, "application " + app + " is not among the applications");
        if (kind == ESettingObject::kApplication)
            return bad(place, "an application's own record travels in applications");
        if (SObjectRef ref; ResolveObject(object, ref) != 0)
            return bad(place, "this driver holds no such object");
        else if (ref.kind != kind &&
                 !(kind == ESettingObject::kTool && ref.kind == ESettingObject::kPen))
            return bad(place, "this driver's object is of another kind");
        if (!values.is_object())
            return bad(place, "an object of settings by name is wanted");
        if (!app.empty())
            records.emplace_back(object, app);
        for (const auto& [name, value] : values.items())
        {
            const std::string at = place + "." + name;
            const SSettingName* row = CSettingNames::Find(kind, name);
            if (row == nullptr)
                return bad(at, "no such setting");
            const SParamSpec* paramSpec = CParameterSchema::Find(row->leafKind, row->parameter);
            if (paramSpec == nullptr || paramSpec->Has(kParamReadOnly))
                return bad(at, "read only");
            std::string valueText;
            if (paramSpec->IsInteger())
            {
                if (!value.is_number_integer())
                    return bad(at, "a whole number is wanted");
                valueText = value.dump();
            }
            else if (!value.is_string())
                return bad(at, std::string("a text is wanted (") +
                                   CSettingNames::KindText(paramSpec->format) + ")");
            else
                valueText = value.get<std::string>();
            std::vector<std::uint8_t> bytes(paramSpec->size);
            std::string error;
            if (!UValueText::Parse(paramSpec->format, paramSpec->size, valueText, bytes, error))
                return bad(at, error);
            if (row->HasRange())
            {
                const std::int64_t n = UValueBytes::ToInteger(
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    paramSpec->format == EValueFormat::kSigned);
                if (n < row->minimum || n > row->maximum)
                    return bad(at, valueText + " is out of range " + std::to_string(row->minimum) +
                                       " to " + std::to_string(row->maximum));
            }
            writes.push_back({label, row, std::move(bytes)});
        }
    }

    // Applications and per-application records the driver lacks come first.
    for (const nlohmann::json& entry : *applications)
    {
        mApp = std::to_string(entry["id"].get<std::uint64_t>());
        bool known = false;
        {
            std::uint64_t apps = 0;
            ReadNumber({K(kParamApplications), K(kParamCount)}, 2, apps);
            for (std::uint32_t i = 0; i < apps && !known; ++i)
            {
                std::uint64_t id = 0;
                ReadNumber({K(kParamApplications), K(kParamApplication, i), K(kParamAppId)}, 4, id);
                known = std::to_string(id) == mApp;
            }
        }
        mApp.clear();
        if (!known)
            if (const int status = CreateApplication(entry); status != 0)
                return status;
    }
    const auto targets = ExportTargets();
    for (const auto& record : records)
        if (std::find(targets.begin(), targets.end(), record) == targets.end())
            if (const int status = CreateRecord(record.first, record.second); status != 0)
                return status;

    // Every writable setting takes the document's value, or its default when the document
    // leaves it out (an export lists only the changed ones).
    for (const auto& [object, app] : ExportTargets())
    {
        std::string label;
        std::vector<SNamedValue> changed, all;
        if (const int status = ChangedSettings(object, app, label, changed, &all); status != 0)
            return status;
        SObjectRef ref;
        mApp = app;
        ResolveObject(object, ref);
        mApp.clear();
        for (const SNamedValue& value : all)
        {
            const SParamSpec* paramSpec =
                CParameterSchema::Find(value.row->leafKind, value.row->parameter);
            if (paramSpec == nullptr || paramSpec->Has(kParamReadOnly) || !value.hasDefault)
                continue;
            std::vector<std::uint8_t> wanted = value.defaultValue;
            for (const SWrite& write : writes)
                if (write.label == label && write.row == value.row)
                    wanted = write.value;
            wanted.resize(value.value.size());
            if (wanted == value.value)
                continue;
            OBJECT_KEY keys[kKeySlots];
            SettingPath(ref, *value.row, keys);
            if (const OSErr16 result = Request(kCmdSet, keys, wanted); result != kNoErr)
                return Fail("import " + label + " " + value.row->name, result);
        }
    }
    OBJECT_KEY keys[kKeySlots];
    Fill({K(kParamSave)}, keys);
    std::vector<std::uint8_t> value(1);
    if (const OSErr16 result = Request(kCmdGet, keys, value); result != kNoErr)
        return Fail("import: save", result);
    return 0;
}
