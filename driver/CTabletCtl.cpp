// tabletctl: the driver's command-line client.
#include "driver/CTabletCtl.h"

#include "driver/CDriverServer.h"
#include "driver/UKeyPathText.h"
#include "driver/UValueBytes.h"
#include "driver/UValueText.h"
#include "link/ECommand.h"
#include "platform/messageport/UPortDirectory.h"

#include <cstring>
#include <ostream>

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

const char* const kUsage =
    "usage: tabletctl [--port-dir DIR] [--port NAME | --fallback] [--hex] COMMAND ...\n"
    "  get PATH               print the value at PATH\n"
    "  get-default PATH       print its default\n"
    "  set PATH VALUE         change it\n"
    "  create PATH [VALUE]    make an object; prints the new index\n"
    "  delete PATH            remove an object\n"
    "  tree                   the tablets, tools and applications the driver holds\n"
    "  save                   make the driver write its preferences\n"
    "  tool TABLET in RECORD | take TOOL | out | move X Y [PRESSURE] | switches MASK\n"
    "              | tilt X Y | script | show\n"
    "PATH: segments separated by '/', each PARAMETER[:SELECTOR][@index|kind|id|m5];\n"
    "names: tablet record part popup entry controls area mapping apps app system battery\n"
    "e.g.  tabletctl get tablet:0/29            the first tablet's name\n"
    "      tabletctl set tablet:0/record:0/part:2/41 3\n";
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
    mErr << kUsage;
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
            return Usage(""), 0;
        else
            return Usage("unknown option " + args[at]);
    }
    if (at >= args.size())
        return Usage("no command");
    const std::string command = args[at];
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                        args.end());
    if (command != "get" && command != "get-default" && command != "set" && command != "create" &&
        command != "delete" && command != "tree" && command != "save" && command != "tool")
        return Usage("unknown command " + command);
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
        return result == kNoErr ? 0 : Fail("save", result);
    }
    if (command == "tool")
        return Tool(rest);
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
