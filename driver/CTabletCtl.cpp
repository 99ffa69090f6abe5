// tabletctl: the driver's command-line client.
#include "driver/CTabletCtl.h"

#include "driver/CDriverServer.h"
#include "driver/CSettingsBackup.h"
#include "driver/UKeyPathText.h"
#include "driver/UValueBytes.h"
#include "driver/UValueText.h"
#include "driver/devices/CEvemuRecording.h"
#include "driver/devices/CRealTablets.h"
#include "link/ECommand.h"
#include "link/TransitRecord.h"
#include "platform/messageport/MessagePortLimits.h"
#include "platform/messageport/UPortDirectory.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <utility>

namespace
{
// The describe request travels as reserved command 7, and the driver answers it with an SValueInfo
// (size, format and flags) for the path.
constexpr std::uint32_t kCmdDescribe = kCmdReserved7;

// One key of a path. Without a mode, the selector addresses by index.
OBJECT_KEY K(std::uint16_t parameter, std::uint32_t selector = 0, std::uint32_t mode = kAddrByIndex)
{
    return UKeyPathText::Key(parameter, selector, mode);
}

void Fill(std::initializer_list<OBJECT_KEY> path, OBJECT_KEY* keys)
{
    UKeyPathText::Fill(path, keys);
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
    "  play FILE                 play a recording's events (evemu-record's format) into the\n"
    "                            recorded or real device of the same name, as fast as\n"
    "                            possible; returns when they are played\n"
    "  tool TABLET ACTION        move the simulated tool of TABLET; ACTION is one of\n"
    "                            in RECORD, take TOOL, out, move X Y [PRESSURE],\n"
    "                            switches MASK, tilt X Y, script, show\n"
    "\n"
    "OBJECT: driver, tablet[:N], [tablet:N/]pen[:K], [tablet:N/]puck[:K],\n"
    "[tablet:N/]record:R, or app:ID (an application's own record; ID: identifier, name or\n"
    "long name). --app ID with pen or puck picks the tool's record for that application,\n"
    "with a tablet the functions of its controls the application has of its own; alone it\n"
    "picks the application's own record.\n"
    "\n"
    "PATH: segments separated by '/', each PARAMETER[:SELECTOR][@index|kind|id|m5], where\n"
    "PARAMETER is a number or one of the names tablet record part popup entry controls area\n"
    "mapping apps app system battery.\n";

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
    "                            the first tablet's name, by key path\n"
    "  sudo evemu-record /dev/input/eventN > pen.evemu\n"
    "                            record your tablet's pen for a bug report (evemu-tools; pick\n"
    "                            the node of the pen from the list it shows); attach it with\n"
    "                            tabletdriverd --device-recording pen.evemu and replay it\n"
    "                            with tabletctl play pen.evemu\n";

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

// Usage returns 2. Fail returns 1, or 3 for no reply. Connect failures and Play's missing answers
// return 3.
const char* const kExitStatus =
    "\n"
    "Exit status:\n"
    "  0    done\n"
    "  1    the driver refused the request (its result code is named on standard error)\n"
    "  2    the command line is wrong, or an import file does not fit\n"
    "  3    the driver does not answer, or its port is not the user's own\n";
} // namespace

// The text Fail prints after the number. Any code not listed reads as a plain refusal.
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
    case kErrBusy:
        return "another client's changes are under way (an import); try again";
    case kErrGeneric:
        return "no reply from the driver";
    default:
        return "refused by the driver";
    }
}

// Opens a transaction in the driver. On success the connection is kept open between requests,
// because the driver takes back a transaction when its connection closes. mChangesAsOne makes
// Request count requests for FaultHook.
OSErr16 CTabletCtl::BeginChangesAsOne()
{
    OBJECT_KEY keys[kKeySlots];
    UKeyPathText::Fill({UKeyPathText::Key(kParamTransaction)}, keys);
    std::vector<std::uint8_t> value{kTransactionBegin};
    const OSErr16 result = Request(kCmdSet, keys, value);
    if (result == kNoErr)
    {
        mpConnection->KeepConnection(true);
        mChangesAsOne = true;
    }
    return result;
}

// The flag and the kept connection are dropped whatever the driver answers. The connection is
// checked because it may be gone by now.
OSErr16 CTabletCtl::EndChangesAsOne(bool keep)
{
    OBJECT_KEY keys[kKeySlots];
    UKeyPathText::Fill({UKeyPathText::Key(kParamTransaction)}, keys);
    std::vector<std::uint8_t> value{keep ? kTransactionCommit : kTransactionAbort};
    const OSErr16 result = Request(kCmdSet, keys, value);
    mChangesAsOne = false;
    if (mpConnection)
        mpConnection->KeepConnection(false);
    return result;
}

// An empty problem prints only the synopsis, commands and examples. It always returns exit status
// 2.
int CTabletCtl::Usage(const std::string& problem)
{
    if (!problem.empty())
        mErr << "tabletctl: " << problem << "\n";
    mErr << kSynopsis << kCommands << kExamples;
    return 2;
}

// Dropping the connection makes Connect open a new one with the new directory and name.
bool CTabletCtl::Open(const std::string& portDir, const std::string& portName)
{
    mPortDir = portDir;
    mPortName = portName;
    mpConnection.reset();
    return Connect();
}

bool CTabletCtl::Connect()
{
    // Connect reuses an open connection, so calling it again costs nothing.
    if (mpConnection)
        return true;
    const std::string directory = mPortDir.empty() ? UPortDirectory::Path() : mPortDir;
    std::vector<std::string> names;
    // A named port is tried alone. Otherwise the primary port is tried first and the fallback
    // second.
    if (!mPortName.empty())
        names.push_back(mPortName);
    else
        names = {CDriverServer::kPrimaryPortName, CDriverServer::kFallbackPortName};
    for (const std::string& name : names)
    {
        std::string refusal;
        if ((mpConnection = CDriverConnection::Open(directory + "/" + name, 1.0, &refusal)))
            return true;
        // A refusal (a port that answers but is not the user's own) ends the search at once: the
        // fallback is not tried after it.
        if (!refusal.empty())
        {
            // Another user could answer in the driver's name: say so rather than use it.
            mErr << "tabletctl: not using the driver port: " << refusal << "\n";
            return false;
        }
    }
    // Reached only when no port answered and none was refused.
    mErr << "tabletctl: no driver answers in " << directory << "\n";
    return false;
}

OSErr16 CTabletCtl::Request(std::uint32_t command, const OBJECT_KEY* keys,
                            std::vector<std::uint8_t>& value)
{
    // Records and applications made or deleted (a record's presence written to 0 deletes it)
    // are read again.
    const std::uint16_t count = CountObjectKeys(keys);
    // The parameter of the path's last key, or 0 for an empty path. It decides which cached state
    // the request makes stale.
    const std::uint16_t last = count > 0 ? keys[count - 1].parameter : 0;
    // The cached object list is dropped before the request is sent, whether or not the driver then
    // accepts it. The next Objects call reads it again.
    if (((command == kCmdCreate || command == kCmdDelete) &&
         (last == kParamAddRecord || last == kParamAddApplication)) ||
        (command == kCmdSet && last == kParamPresence))
        mObjects.reset();
    // Requests are counted toward the fault point only while changes are made as one.
    if (mChangesAsOne)
        FaultHook();
    ++mRequestCount;
    // A save writes and syncs the whole preferences file: a full driver on a slow disk takes
    // longer than an answer from memory.
    if (count == 1 && last == kParamSave)
        return mpConnection->SlowRequest(command, keys, value, kSaveTimeoutSeconds);
    return mpConnection->Request(command, keys, value);
}

int CTabletCtl::Play(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return Usage("play takes one recording");
    SInputDevice device;
    std::vector<SInputEvent> events;
    std::string error;
    if (!CEvemuRecording::Read(args[0], device, events, error))
    {
        mErr << "tabletctl: play: " << error << "\n";
        return 2;
    }
    // As many events a packet as the port takes, in order, each answered before the next.
    const std::size_t perPacket =
        (kMaxRequestPacket - 4 - 2 - device.name.size()) / CRealTablets::kPlayEventSize;
    std::size_t at = 0;
    // do-while sends at least one packet, so a recording without events still asks the driver
    // whether the device exists. count is then 0.
    do
    {
        const std::size_t count = std::min(perPacket, events.size() - at);
        const std::vector<std::uint8_t> packet = CRealTablets::PlayPacket(
            device.name, std::span<const SInputEvent>(events).subspan(at, count));
        std::vector<std::uint8_t> reply;
        // A reply shorter than its header counts as no answer, and the exit status is 3.
        if (!mpConnection->Exchange(packet, reply, CRealTablets::kPlayMessage) ||
            reply.size() < sizeof(TransitRecordReturn))
        {
            mErr << "tabletctl: play: the driver did not answer\n";
            return 3;
        }
        TransitRecordReturn header;
        std::memcpy(&header, reply.data(), sizeof header);
        // kErrNotFound names a device the driver does not have. Any other non-zero status means
        // the driver plays into no recorded or real tablet.
        if (header.status == kErrNotFound)
        {
            mErr << "tabletctl: play: no attached device is named \"" << device.name
                 << "\" (start tabletdriverd with --device-recording " << args[0] << ")\n";
            return 1;
        }
        if (header.status != kNoErr)
        {
            mErr << "tabletctl: play: the driver drives no recorded or real tablet (result "
                 << header.status << ")\n";
            return 1;
        }
        // Playback stops at the first refused packet. Packets sent before it have already been
        // played.
        at += count;
    } while (at < events.size());
    return 0;
}

void CTabletCtl::FaultHook()
{
    // For tests of changes made as one: TABLETCTL_FAULT_AFTER=N ends the program before the
    // request after N of them, as a crash would; N:stop stops it there (SIGSTOP), so that a test
    // can stop or kill the driver meanwhile.
    static const char* const fault = std::getenv("TABLETCTL_FAULT_AFTER");
    if (fault == nullptr)
        return;
    char* end = nullptr;
    // "3" gives after = 3, so requests 1 to 3 pass and the 4th ends the program. With "3:stop",
    // end points at ":stop": the 4th request stops the process once, and later requests pass. Text
    // with no number gives 0, so the first request already trips.
    const unsigned long after = std::strtoul(fault, &end, 10);
    if (++mRequestsAsOne <= after)
        return;
    if (std::strcmp(end, ":stop") == 0)
    {
        if (mRequestsAsOne == after + 1)
            ::raise(SIGSTOP);
        return;
    }
    // _Exit leaves at once with status 9, running no destructors and flushing no streams, so the
    // open transaction is never ended from this side.
    std::_Exit(9);
}

const CTabletCtl::SObjects& CTabletCtl::Objects()
{
    // The cache lasts until Request drops it (records or applications made or deleted, a presence
    // written), or until the program ends.
    if (mObjects)
        return *mObjects;
    SObjects& objects = mObjects.emplace();
    std::uint64_t used = 0;
    // used counts tablet slots, and gone tablets keep theirs. A slot whose presence reads 0 or
    // cannot be read is skipped, so tablet indexes stay the driver's own.
    ReadNumber({K(kParamCount, kParamTablet)}, 2, used);
    for (std::uint32_t t = 0; t < used; ++t)
    {
        std::uint64_t present = 0, records = 0;
        if (!ReadNumber({K(kParamTablet, t), K(kParamPresence)}, 1, present) || !present)
            continue;
        SObjects::STablet& tablet = objects.tablets.emplace_back();
        tablet.index = t;
        // Records, too, keep the driver's index. Dead or unreadable records are left out, so the
        // list can have gaps in its indexes.
        ReadNumber({K(kParamTablet, t), K(kParamCount, kParamRecord)}, 2, records);
        for (std::uint32_t r = 0; r < records; ++r)
        {
            SObjects::SRecord record;
            record.index = r;
            if (!ReadToolRecord(t, r, record.type, record.serial, record.app))
                continue;
            // A failed read leaves toolNumber at 0, because ReadNumber zeroes it first.
            ReadNumber({K(kParamTablet, t), K(kParamRecord, r), K(kParamToolNumber)}, 2,
                       record.toolNumber);
            tablet.records.push_back(record);
        }
    }
    std::uint64_t apps = 0;
    // A failed count lists no applications. A failed field read leaves an id of 0 or an empty
    // name.
    ReadNumber({K(kParamApplications), K(kParamCount)}, 2, apps);
    for (std::uint32_t i = 0; i < apps; ++i)
    {
        SObjects::SApplication& app = objects.applications.emplace_back();
        app.index = i;
        ReadNumber({K(kParamApplications), K(kParamApplication, i), K(kParamAppId)}, 4, app.id);
        ReadText({K(kParamApplications), K(kParamApplication, i), K(117)}, app.name);
        ReadText({K(kParamApplications), K(kParamApplication, i), K(118)}, app.longName);
    }
    return objects;
}

bool CTabletCtl::Describe(const OBJECT_KEY* keys, SValueInfo& info, OSErr16& result)
{
    // The driver answers with the 8 bytes of an SValueInfo. On failure info is left as it was, and
    // result holds the code.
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
    // kErrGeneric (no reply) maps to exit status 3, every other refusal to 1.
    return result == kErrGeneric ? 3 : 1;
}

int CTabletCtl::Run(const std::vector<std::string>& args)
{
    std::size_t at = 0;
    // Options are read only before the command and stop at the first word not starting with "--".
    // A --port-dir or --port with nothing after it matches no branch and falls through to "unknown
    // option".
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
            // The driver's own client: the version of the driver it comes with.
            const FileVersion v = CDeviceProfile::BuiltInDefault().driverVersion;
            mOut << "tabletctl " << int{v.major} << '.' << int{v.minor} << '.' << int{v.bugFix}
                 << "\n";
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
    // --app and --json may stand anywhere after the command. A repeated --app keeps the last one.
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
    // Command and options are checked before connecting, so a wrong command line exits 2 even with
    // no driver running.
    if (command != "get" && command != "get-default" && command != "set" && command != "create" &&
        command != "delete" && command != "tree" && command != "save" && command != "tool" &&
        command != "list" && command != "export" && command != "import" && command != "play")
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
        // A one-byte read of parameter 102 makes the driver write its preferences. kErrNotSaved
        // means the driver answered, so that case is not reported as a missing driver.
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
        return CSettingsBackup(*this).Export(rest);
    if (command == "import")
        return CSettingsBackup(*this).Import(rest);
    if (command == "play")
        return Play(rest);
    if (command == "get" || command == "get-default" || command == "set")
    {
        // By name: OBJECT NAME [VALUE], or NAME [VALUE] of the application --app names.
        const std::size_t named = command == "set" ? 3 : 2;
        if (rest.size() == named)
            return NamedCommand(command, rest[0], rest[1], named == 3 ? &rest[2] : nullptr);
        if (appGiven && rest.size() == named - 1)
            return NamedCommand(command, "", rest[0], named == 3 ? &rest[1] : nullptr);
        // A setting name without its object would otherwise be parsed as a key path. Here it gets
        // a usage hint instead.
        if (!rest.empty() && CSettingNames::IsName(rest[0]))
            return Usage(rest[0] + " is a setting of an object: " + command + " OBJECT " + rest[0] +
                         (named == 3 ? " VALUE" : ""));
    }
    // create, delete, and get or set by key path end up here. So does any named form that matched
    // neither count.
    return ValueCommand(command, rest);
}

int CTabletCtl::ValueCommand(const std::string& command, const std::vector<std::string>& args)
{
    const bool needsValue = command == "set";
    const bool mayTakeValue = command == "create";
    // set takes exactly a path and a value; create takes a path and an optional value; get,
    // get-default and delete take only a path.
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
    // Describe first, so the buffer gets the size and the text form the driver gives this path.
    // Bytes of the wrong size would be refused.
    if (!Describe(keys, info, result))
        return Fail(what, result);
    // --hex shows and reads the value as raw bytes. The size stays the driver's.
    const auto format = mHex ? EValueFormat::kBytes : static_cast<EValueFormat>(info.format);
    std::vector<std::uint8_t> value(info.size);
    // A value is parsed only when one is given. create without one sends info.size zero bytes.
    if (args.size() == 2 && !UValueText::Parse(format, info.size, args[1], value, error))
        return Usage("value for " + UKeyPathText::Format(keys) + ": " + error);

    const std::uint32_t code = command == "get"           ? kCmdGet
                               : command == "get-default" ? kCmdGetDefault
                               : command == "set"         ? kCmdSet
                               : command == "create"      ? kCmdCreate
                                                          : kCmdDelete;
    // delete sends an empty value.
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
    // number is zeroed first, so callers that ignore the result see 0 after any failed read.
    number = 0;
    if (Request(kCmdGet, keys, value) != kNoErr)
        return false;
    // The size bytes are read by UValueBytes::ToInteger and widened to 64 bits.
    number = static_cast<std::uint64_t>(
        UValueBytes::ToInteger(std::string(reinterpret_cast<char*>(value.data()), size)));
    return true;
}

int CTabletCtl::CreateForApplication(std::uint32_t tablet, EParameterIdentifier add,
                                     EParameterIdentifier entry, std::uint64_t app,
                                     const std::string& what, std::uint32_t& index)
{
    OBJECT_KEY keys[kKeySlots];
    // Two requests: make the entry under the tablet, then write its application identifier. The
    // entry made by the first request stays when the second one fails.
    Fill({K(kParamTablet, tablet), K(add)}, keys);
    std::vector<std::uint8_t> made(2);
    if (const OSErr16 result = Request(kCmdCreate, keys, made); result != kNoErr)
        return Fail("import: make " + what + " of application " + std::to_string(app), result);
    // The new index comes low byte first: bytes 0x05 0x01 give 261.
    index = static_cast<std::uint32_t>(made[0] | (made[1] << 8));
    Fill({K(kParamTablet, tablet), K(entry, index), K(kParamAppId)}, keys);
    // The identifier is written as a 4-byte integer, whatever its width in app.
    const std::string idBytes = UValueBytes::Integer(static_cast<std::int64_t>(app), 4);
    std::vector<std::uint8_t> id(idBytes.begin(), idBytes.end());
    if (const OSErr16 result = Request(kCmdSet, keys, id); result != kNoErr)
        return Fail("import: " + what + " of application " + std::to_string(app), result);
    return 0;
}

bool CTabletCtl::ReadText(std::initializer_list<OBJECT_KEY> path, std::string& text)
{
    OBJECT_KEY keys[kKeySlots];
    Fill(path, keys);
    // Text is read into a 256-byte buffer and formatted as a flat string. text is cleared first,
    // so a failed read leaves it empty.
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
    // Only a live record counts. Its type, serial and application are read best-effort and stay 0
    // when a read fails.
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
    // Only this first read reports failure, since a driver that does not answer it is absent.
    // Every later read is best-effort and shows 0 or empty text.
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
    // Identifier 0 reads as all applications. An identifier not in the list is shown by number
    // alone.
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
    // Unlike Objects, every tablet slot is shown, and a gone tablet keeps its line so the indexes
    // stay visible.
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
        // Dead records are skipped without a line.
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
            // "entry" for exactly one, "entries" for any other count, 0 included.
            mOut << "  function set " << m << ": " << appText(app) << ", pop-up menu of " << entries
                 << (entries == 1 ? " entry" : " entries") << "\n";
        }
    }
    mOut << "applications:" << (names.empty() ? " none" : "") << "\n";
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        std::string longName;
        // The long name is read here, per index, since the list above kept only identifier and
        // name.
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
    // The tablet index must be decimal, consume the whole text and fit 16 bits: "01" gives 1,
    // while "1x" and 70000 are refused.
    const unsigned long tablet = std::strtoul(args[0].c_str(), &end, 10);
    if (args[0].empty() || *end != '\0' || tablet > 0xFFFF)
        return Usage("bad tablet index " + args[0]);
    const auto t = static_cast<std::uint32_t>(tablet);
    // strtoll with base 0 takes decimal, 0x hex and leading-zero octal: "0x10" gives 16, and "08"
    // fails because parsing stops at the 8. The result must also fit 32 bits.
    auto number = [&](const std::string& text, std::int64_t& out)
    {
        char* stop = nullptr;
        // errno is cleared so that only an overflow in this very call, reported as ERANGE, fails
        // the number.
        errno = 0;
        out = std::strtoll(text.c_str(), &stop, 0);
        return !text.empty() && *stop == '\0' && errno == 0 && out >= INT32_MIN && out <= INT32_MAX;
    };
    // Every field is sent as a 4-byte integer under the tablet's key for selector 168, with the
    // field as the selector.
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
    // Each action becomes a list of field writes sent in order. An action with the wrong number of
    // words or a bad number goes to Usage.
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
        // move writes two fields, and a third only when pressure is given.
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
        // show reads 52 bytes, 13 four-byte integers, and prints them in the order of kFields.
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
    // Writes stop at the first refusal. Those sent before it stay applied.
    for (const auto& [field, value] : writes)
        if (const OSErr16 result = write(field, value); result != kNoErr)
            return Fail("tool " + action, result);
    return 0;
}

namespace
{
/// Splits "word" or "word:N"; false when N is given but not a number.
bool SplitIndexed(const std::string& text, std::string& word, std::uint32_t& number, bool& given)
{
    // "pen:2" gives word pen, number 2 and given. "pen" gives given false and number 0, since
    // substr up to npos takes the whole text. "pen:x" fails.
    const std::size_t colon = text.find(':');
    word = text.substr(0, colon);
    given = colon != std::string::npos;
    number = 0;
    return !given || UKeyPathText::ParseIndex(text.substr(colon + 1), number);
}
} // namespace

int CTabletCtl::ResolveApplication(SObjectRef& ref)
{
    std::uint32_t wanted = 0;
    // A numeric --app is matched against identifiers. Any text is also matched, exactly, against
    // name and long name, and the first application that fits wins.
    const bool numeric = UKeyPathText::ParseIndex(mApp, wanted);
    for (const SObjects::SApplication& app : Objects().applications)
        if ((numeric && app.id == wanted) || mApp == app.name || mApp == app.longName)
        {
            ref.appId = app.id;
            // Only an object still of driver kind becomes the application's own record. A tablet
            // or tool keeps its kind and just takes the identifier.
            if (ref.kind == ESettingObject::kDriver)
            {
                ref.kind = ESettingObject::kApplication;
                ref.path = {K(kParamApplications), K(kParamApplication, app.index)};
                ref.label = "app:" + std::to_string(app.id);
            }
            return 0;
        }
    // No match exits 1.
    mErr << "tabletctl: no application " << mApp << " has settings of its own\n";
    return 1;
}

int CTabletCtl::ResolveTool(std::uint32_t tablet, bool pen, bool byRecord, std::uint32_t number,
                            SObjectRef& ref)
{
    // The tools in the order the driver first lists them; K-th of the kind asked for.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> tools; // serial, type
    const SObjects::SRecord* found = nullptr;
    for (const SObjects::STablet& held : Objects().tablets)
    {
        if (held.index != tablet)
            continue;
        for (const SObjects::SRecord& record : held.records)
        {
            const bool isPen = !CDeviceProfile::IsPuckType(static_cast<std::uint16_t>(record.type));
            // record:R takes the record at that driver number whatever its application, and the
            // tool's kind comes from its type.
            if (byRecord)
            {
                if (record.index == number)
                {
                    found = &record;
                    pen = isPen;
                    break;
                }
                continue;
            }
            if (isPen != pen)
                continue;
            const auto tool = std::make_pair(record.serial, record.type);
            auto known = std::find(tools.begin(), tools.end(), tool);
            if (known == tools.end())
                known = tools.insert(tools.end(), tool);
            // Without --app, appId is 0, so only records for all applications match.
            if (static_cast<std::uint32_t>(known - tools.begin()) == number &&
                record.app == ref.appId)
            {
                found = &record;
                break;
            }
        }
    }
    if (found == nullptr)
    {
        mErr << "tabletctl: no " << ref.label
             << (ref.appId != 0 ? " record for application " + std::to_string(ref.appId) : "")
             << " on this driver\n";
        return 1;
    }
    // The record found settles the kind and the identifiers. appId becomes the record's own.
    ref.kind = pen ? ESettingObject::kPen : ESettingObject::kPuck;
    ref.tablet = tablet;
    ref.path = {K(kParamTablet, tablet), K(kParamRecord, found->index)};
    ref.serial = found->serial;
    ref.appId = found->app;
    ref.toolNumber = found->toolNumber;
    return 0;
}

int CTabletCtl::ResolveObject(const std::string& text, const std::string& app, SObjectRef& ref)
{
    // mApp stands in for --app only during the call and is restored afterwards, even on failure.
    const std::string given = std::exchange(mApp, app);
    const int status = ResolveObject(text, ref);
    mApp = given;
    return status;
}

int CTabletCtl::ResolveObject(const std::string& text, SObjectRef& ref)
{
    // Every call starts from an empty reference labelled with the text as given.
    ref = SObjectRef{};
    ref.label = text;
    // An empty object with --app means the application's own record. Without --app it is a usage
    // error.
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
        // app:ID goes through the same lookup as --app. mApp is cleared again afterwards, which is
        // why both forms together are refused.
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
    // At most one slash, with a non-empty part after it that holds no further slash.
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
    // The tablet must be one of the present tablets in the object list. A tablet word with no
    // number means tablet 0.
    if (word == "tablet")
    {
        tablet = number;
        const auto& tablets = Objects().tablets;
        if (std::none_of(tablets.begin(), tablets.end(),
                         [&](const SObjects::STablet& held) { return held.index == tablet; }))
        {
            mErr << "tabletctl: no tablet " << tablet << " on this driver\n";
            return 1;
        }
        if (second.empty())
        {
            ref.kind = ESettingObject::kTablet;
            ref.tablet = tablet;
            ref.path = {K(kParamTablet, tablet)};
            // With --app, a tablet means the functions of its controls that the application has of
            // its own. Their existence is probed by reading that set's application identifier
            // through a key addressed by kind.
            if (mApp.empty())
                return 0;
            // An application's own settings of a tablet: its controls set.
            if (const int status = ResolveApplication(ref); status != 0)
                return status;
            if (std::uint64_t app = 0;
                !ReadNumber({K(kParamTablet, tablet),
                             K(kParamControls, static_cast<std::uint32_t>(ref.appId), kAddrByKind),
                             K(kParamAppId)},
                            4, app))
            {
                mErr << "tabletctl: application " << mApp << " has no tablet controls of its own"
                     << " on tablet " << tablet << "\n";
                return 1;
            }
            ref.label = text + " app:" + std::to_string(ref.appId);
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
    // A pen or puck without a number is tool 0 of its kind, and tablet 0 when no tablet is named.
    // A record always needs its number.
    if (word == "record" && !given)
        return Usage("record needs its number: record:R");
    if (word == "record" && !mApp.empty())
        return Usage("--app does not go with a record number");
    // kTool holds until ResolveTool sets pen or puck from the record it finds.
    ref.kind = ESettingObject::kTool; // the application picks the tool's record
    if (!mApp.empty())
        if (const int status = ResolveApplication(ref); status != 0)
            return status;
    return ResolveTool(tablet, word == "pen", word == "record", number, ref);
}

bool CTabletCtl::SettingPath(const SObjectRef& ref, const SSettingName& row, OBJECT_KEY* keys)
{
    // The object's path, then the keys of the setting's place, then the setting's own parameter
    // and selector.
    std::vector<OBJECT_KEY> path = ref.path;
    switch (row.place)
    {
    case ESettingPlace::kOwn:
        break;
    // Tip, side switches and eraser are the parts with selectors 1 to 4.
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
    case ESettingPlace::kPart:
        path.push_back(K(kParamPart, row.part));
        break;
    case ESettingPlace::kControl:
        // The tablet's own buttons and ring sit in the controls area of position 2 of the set
        // for all applications, or of the application's own set; its strips in that of 1.
        path.insert(path.end(),
                    {ref.appId == 0
                         ? K(kParamControls, 0)
                         : K(kParamControls, static_cast<std::uint32_t>(ref.appId), kAddrByKind),
                     K(kParamArea, row.area, kAddrByKind), K(kParamPart, row.group, kAddrByKind),
                     K(kParamPart, row.part)});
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
    path.push_back(K(row.parameter, row.selector));
    // Returns false when the path does not fit, and keys is left untouched.
    if (path.size() > kKeySlots)
        return false;
    // Slots past the path are reset, so the key count ends where the path does.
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
    // The value's form is the parameter table's: no request needed to learn it.
    const SParamSpec* paramSpec = CParameterSchema::Find(row.leafKind, row.parameter);
    // A row the table does not know answers kErrNotFound, which List skips for optional rows.
    if (paramSpec == nullptr)
        return kErrNotFound;
    out.format = paramSpec->format;
    out.value.resize(paramSpec->size);
    if (const OSErr16 result = Request(kCmdGet, keys, out.value); result != kNoErr)
        return result;
    out.defaultValue.resize(paramSpec->size);
    // The default is asked for only when the table allows one. A refused default is no error and
    // just leaves hasDefault false.
    out.hasDefault = !paramSpec->Has(kParamNoDefault) &&
                     Request(kCmdGetDefault, keys, out.defaultValue) == kNoErr;
    return kNoErr;
}

int CTabletCtl::NamedCommand(const std::string& command, const std::string& object,
                             const std::string& name, const std::string* text)
{
    SObjectRef ref;
    if (const int status = ResolveObject(object, ref); status != 0)
        return status;
    // Rows differ between a tool's own record and an application's, so whether an application is
    // named is passed to Find.
    const SSettingName* row = CSettingNames::Find(ref.kind, name, ref.appId != 0);
    if (row == nullptr)
        return Usage("no setting " + name + " on " + ref.label + " (tabletctl list " + ref.label +
                     " shows them)");
    OBJECT_KEY keys[kKeySlots];
    if (!SettingPath(ref, *row, keys))
        return Usage("no path for " + name);
    const std::string what = command + " " + ref.label + " " + name;
    SValueInfo info;
    OSErr16 result = kNoErr;
    // Unlike ReadNamed, this asks the driver for size and format.
    if (!Describe(keys, info, result))
        return Fail(what, result);
    const auto format = static_cast<EValueFormat>(info.format);
    std::vector<std::uint8_t> value(info.size);
    if (text != nullptr)
    {
        std::string error;
        if (!UValueText::Parse(format, info.size, *text, value, error))
            return Usage("value for " + name + ": " + error);
        // A row's range is checked before anything is sent, read as signed only for a signed
        // format. With range 1 to 10, "12" exits 2 without a request.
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
    // Any command other than get and set asks for the default here.
    const std::uint32_t code = command == "get"   ? kCmdGet
                               : command == "set" ? kCmdSet
                                                  : kCmdGetDefault;
    if ((result = Request(code, keys, value)) != kNoErr)
        return Fail(what, result);
    // A set prints nothing on success.
    if (code != kCmdSet)
        mOut << UValueText::Format(format, value) << "\n";
    return 0;
}

std::vector<std::string> CTabletCtl::AllObjects()
{
    // The driver, then each present tablet followed by its live records by driver number
    // (record:R, not pen:K), then each application as app:ID.
    std::vector<std::string> objects = {"driver"};
    for (const SObjects::STablet& tablet : Objects().tablets)
    {
        const std::string name = "tablet:" + std::to_string(tablet.index);
        objects.push_back(name);
        for (const SObjects::SRecord& record : tablet.records)
            objects.push_back(name + "/record:" + std::to_string(record.index));
    }
    for (const SObjects::SApplication& app : Objects().applications)
        objects.push_back("app:" + std::to_string(app.id));
    return objects;
}

int CTabletCtl::List(const std::vector<std::string>& args)
{
    if (args.size() > 1)
        return Usage("list takes at most one object");
    std::vector<std::string> objects;
    // An object given, or --app alone (an empty object, the application's own record), lists that
    // one object. Otherwise every object is listed.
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
            if (!CSettingNames::Offers(row, ref.kind, ref.appId != 0))
                continue;
            SNamedValue value;
            const OSErr16 result = ReadNamed(ref, row, value);
            // An optional row the driver lacks is skipped. Any other failure ends the whole
            // listing with Fail, after the text of objects already printed.
            if (result == kErrNotFound && row.optional)
                continue;
            if (result != kNoErr)
                return Fail("list " + ref.label + " " + row.name, result);
            values.push_back(std::move(value));
        }
        if (mJson)
        {
            // The object's label is the key, and ordered_json keeps the rows in the order of the
            // names table. A missing default becomes null.
            auto& settings = document[ref.label] = nlohmann::ordered_json::object();
            for (const SNamedValue& value : values)
            {
                auto typed = [&](const std::vector<std::uint8_t>& bytes)
                { return CSettingsBackup::JsonValue(value.format, bytes); };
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
        // Widths only for the first three columns; the unit ends the line unpadded. Each column is
        // padded to its widest entry plus two spaces, and trailing spaces are trimmed when the
        // unit is empty.
        std::array<std::size_t, 3> widths{};
        for (const auto& line : lines)
            for (std::size_t c = 0; c < widths.size(); ++c)
                widths[c] = std::max(widths[c], line[c].size());
        // The label line and indent appear only when several objects are listed.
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
    // The JSON document is printed once, after every object is read, so a failure midway prints
    // none of it.
    if (mJson)
        mOut << document.dump(2) << "\n";
    return 0;
}
