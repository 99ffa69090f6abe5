// tabletctl: the driver's command-line client.
#pragma once

#include "driver/CDriverConnection.h"
#include "driver/CSettingNames.h"
#include "driver/CSettingsStore.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

/// Runs one tabletctl command line: get, set, get-default, create and delete along a key
/// path or by name relative to an object, list, tree, save, and tool (moving the simulated
/// tool). Exit status 0 on success, 1 when the driver refuses a request or an object is not
/// there, 2 for a bad command line, 3 when no driver answers.
class CTabletCtl
{
public:
    /// How long a save may take the driver: it writes and syncs the whole preferences file.
    static constexpr double kSaveTimeoutSeconds = 60.0;

    CTabletCtl(std::ostream& out, std::ostream& err) : mOut(out), mErr(err) {}
    int Run(const std::vector<std::string>& args);
    /// Connects to the driver as Run does with --port-dir and --port (empty: the defaults), for
    /// a program that makes this object's requests without a command line; false after a
    /// message.
    bool Open(const std::string& portDir, const std::string& portName);

    static const char* ResultText(OSErr16 result);

    // What the settings backup (CSettingsBackup) and the pop-up menu copy work through.

    /// An object named on the command line, resolved against the running driver.
    struct SObjectRef
    {
        ESettingObject kind = ESettingObject::kDriver;
        std::string label;
        std::vector<OBJECT_KEY> path;
        std::uint32_t tablet = 0;
        std::uint64_t serial = 0;
        std::uint64_t appId = 0;
        std::uint64_t toolNumber = 0;
    };
    /// A named setting read from the driver.
    struct SNamedValue
    {
        const SSettingName* row = nullptr;
        EValueFormat format = EValueFormat::kBytes;
        std::vector<std::uint8_t> value;
        std::vector<std::uint8_t> defaultValue;
        bool hasDefault = false;
    };

    /// What the driver holds: its tablets, their live tool records and the applications, read
    /// once and kept until a request creates or deletes an object, so that naming objects
    /// costs no requests.
    struct SObjects
    {
        struct SRecord
        {
            std::uint32_t index = 0;
            std::uint64_t type = 0;
            std::uint64_t serial = 0;
            std::uint64_t app = 0;
            std::uint64_t toolNumber = 0;
        };
        struct STablet
        {
            std::uint32_t index = 0;
            std::vector<SRecord> records;
        };
        struct SApplication
        {
            std::uint32_t index = 0;
            std::uint64_t id = 0;
            std::string name;
            std::string longName;
        };
        std::vector<STablet> tablets;
        std::vector<SApplication> applications;
    };
    const SObjects& Objects();

    /// Prints the problem and the usage; the exit status 2.
    int Usage(const std::string& problem);
    /// Prints what failed and why; the exit status for result.
    int Fail(const std::string& what, OSErr16 result);
    OSErr16 Request(std::uint32_t command, const OBJECT_KEY* keys,
                    std::vector<std::uint8_t>& value);
    /// Finds the object text names, for application app ("" for none); 0, or the exit status
    /// after a message.
    int ResolveObject(const std::string& text, const std::string& app, SObjectRef& ref);
    /// The key path of a named setting of ref.
    bool SettingPath(const SObjectRef& ref, const SSettingName& row, OBJECT_KEY* keys);
    /// Reads one named setting; its result, kErrNotFound for an optional one that is missing.
    OSErr16 ReadNamed(const SObjectRef& ref, const SSettingName& row, SNamedValue& out);
    /// Reads a number at a path; 0 and false when it cannot be read.
    bool ReadNumber(std::initializer_list<OBJECT_KEY> path, std::size_t size, std::uint64_t& value);
    /// Reads a tool record's type, serial and application; false when the record is gone.
    bool ReadToolRecord(std::uint32_t tablet, std::uint32_t record, std::uint64_t& type,
                        std::uint64_t& serial, std::uint64_t& app);
    bool ReadText(std::initializer_list<OBJECT_KEY> path, std::string& text);
    /// Makes an entry of one of a tablet's per-application lists (pop-up menus through 157,
    /// controls sets through 158) and gives it app; the entry's index, or the exit status
    /// after naming what.
    int CreateForApplication(std::uint32_t tablet, EParameterIdentifier add,
                             EParameterIdentifier entry, std::uint64_t app, const std::string& what,
                             std::uint32_t& index);
    /// Begins the driver's transaction (kParamTransaction) on this connection, which is then
    /// kept: a lost connection takes the changes back and is not made again. Its result.
    OSErr16 BeginChangesAsOne();
    /// Keeps (commit) or takes back the changes made since BeginChangesAsOne; its result.
    OSErr16 EndChangesAsOne(bool keep);
    std::ostream& Out() { return mOut; }
    /// How many requests this object sent the driver.
    std::uint64_t RequestCount() const { return mRequestCount; }
    std::ostream& Err() { return mErr; }

private:
    bool Connect();
    bool Describe(const OBJECT_KEY* keys, SValueInfo& info, OSErr16& result);
    int ValueCommand(const std::string& command, const std::vector<std::string>& args);
    int Tree();
    int List(const std::vector<std::string>& args);
    int NamedCommand(const std::string& command, const std::string& object, const std::string& name,
                     const std::string* value);

    /// Finds the object text names (and the --app choice); 0, or the exit status after a message.
    int ResolveObject(const std::string& text, SObjectRef& ref);
    int ResolveApplication(SObjectRef& ref);
    int ResolveTool(std::uint32_t tablet, bool pen, bool byRecord, std::uint32_t number,
                    SObjectRef& ref);
    /// Every object the driver holds, for list without an object.
    std::vector<std::string> AllObjects();
    int Tool(const std::vector<std::string>& args);
    /// Plays a recording's events into the attached device of its name.
    int Play(const std::vector<std::string>& args);

    std::ostream& mOut;
    std::ostream& mErr;
    std::string mPortDir;
    std::string mPortName;
    bool mHex = false;
    bool mJson = false;
    std::string mApp; ///< --app: an application's identifier, name or long name
    std::unique_ptr<CDriverConnection> mpConnection;
    std::optional<SObjects> mObjects;
    /// Changes are being made as one (BeginChangesAsOne), and how many requests they took.
    bool mChangesAsOne = false;
    std::uint64_t mRequestCount = 0;
    unsigned long mRequestsAsOne = 0;
    /// The test hook of TABLETCTL_FAULT_AFTER, before each request made as one.
    void FaultHook();
};
