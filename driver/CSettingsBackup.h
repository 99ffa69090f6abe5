// tabletctl export and import: a copy of the user's settings as a JSON document.
#pragma once

#include "driver/CTabletCtl.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

/// Writes the settings that differ from their defaults, with the applications, every
/// per-application tool record and the pop-up menus, as a JSON document; and brings the driver
/// to such a document: applications and records it does not list go, those it lists are made,
/// every setting takes its value or its default, and the menus are written, after the whole
/// document has been checked.
class CSettingsBackup
{
public:
    explicit CSettingsBackup(CTabletCtl& ctl) : mCtl(ctl) {}

    /// export [FILE]; the exit status.
    int Export(const std::vector<std::string>& args);
    /// import FILE; the exit status (2 for a document that does not fit, nothing changed).
    int Import(const std::vector<std::string>& args);

    /// A value as JSON: numbers as numbers, everything else in its text form.
    static nlohmann::ordered_json JsonValue(EValueFormat format,
                                            const std::vector<std::uint8_t>& bytes);

private:
    using SNamedValue = CTabletCtl::SNamedValue;
    using SObjectRef = CTabletCtl::SObjectRef;
    /// An object of settings: object text and application ("" for none).
    using Target = std::pair<std::string, std::string>;
    /// A setting of the document to write.
    struct SWrite
    {
        std::string label;
        const SSettingName* row;
        std::vector<std::uint8_t> value;
    };

    /// The objects an export covers: object text and application, per-application tool
    /// records by their tool (tablet:T/pen:K) and application identifier, and the tablets'
    /// controls sets of applications (tablet:T and the identifier).
    std::vector<Target> Targets();
    /// The indexes of the tablets that are there.
    std::vector<std::uint32_t> Tablets();
    /// The applications' identifiers, in the driver's order.
    std::vector<std::uint64_t> ApplicationIds();
    /// The application of each controls set of a tablet, in the driver's order (0: all).
    std::vector<std::uint64_t> ControlsApplications(std::uint32_t tablet);
    /// Reads the setting values of one target that differ from their defaults (and all of them).
    int ChangedSettings(const Target& target, std::string& label, std::vector<SNamedValue>& values,
                        std::vector<SNamedValue>* all);
    int ApplicationEntry(const std::string& id, nlohmann::ordered_json& entry);

    /// Checks the document whole; the settings to write and the records it names, or the exit
    /// status after naming the bad place.
    int CheckDocument(const nlohmann::json& document, const std::string& path,
                      std::vector<SWrite>& writes, std::vector<Target>& records);
    /// Makes an application, a tool record or a controls set that an import names and the
    /// driver lacks.
    int CreateApplication(const nlohmann::json& entry);
    int CreateRecord(const SObjectRef& tool, const SObjectRef& application);
    int CreateControlsSet(std::uint32_t tablet, std::uint64_t app);
    /// Removes what the document does not list: applications, then per-application records and
    /// controls sets.
    int RemoveApplications(const std::vector<std::uint64_t>& keep);
    int RemoveRecords(const std::vector<Target>& keep);
    /// Every writable setting takes its value in writes, or its default.
    int WriteSettings(const std::vector<SWrite>& writes);
    /// Brings the driver to the checked document: applications, records, settings and menus.
    /// 0, or the exit status after naming what the driver refused.
    int Apply(const nlohmann::json& document, const std::vector<SWrite>& writes,
              const std::vector<Target>& records);

    CTabletCtl& mCtl;
};
