// Walks the whole settings tree from the driver root and reads every item each grouping serves.
#pragma once

#include "driver/CDeviceProfile.h"
#include "model/CButton.h"
#include "model/CDriverObject.h"
#include "model/CFunctionsObject.h"
#include "model/CMetaFunctions.h"
#include "model/CMetaTransducer.h"
#include "model/CPopupRoot.h"
#include "model/CPressureButton.h"
#include "model/CRoller.h"
#include "model/CStylus.h"
#include "model/CTabletControlsGrouping.h"
#include "model/CTabletMenu.h"
#include "model/CTabletObject.h"
#include "values/CDriverData.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// One item read during a walk: where it was, what kind of grouping served it, and the result.
struct STreeRead
{
    // Slash-separated path built while descending, e.g. "tablet 0/functions/set 1/popup/entry 2",
    // so two reads of the same item can be told apart by place.
    std::string where;
    // The label chosen by the walker for the grouping (e.g. "record", "wheel", "controls area"),
    // not taken from the grouping's own type.
    std::string kind;
    int tablet = -1;               ///< the driver index of the tablet below which it hangs
    std::uint32_t application = 0; ///< of a record or function set: its application
    // The probed item number, from 0 up to kItemProbeLimit − 1.
    EDriverDataItem item = EDriverDataItem{0};
    // kNoErr when the item was had and its value read; otherwise the error from GetDriverDataItem
    // or from GetValue, whichever failed first.
    OSErr16 result = kNoErr;
};

/// Walks the tree as the pane's views reach it: from the driver root every tablet and
/// application; per tablet its function sets with their pop-up menus, tablet menus, display
/// toggles and controls, its tools with their records, parts and mappings, and its extras. Lists
/// the pane counts itself are walked by its own counts; the controls on the tablet, which the
/// pane knows only from the tablet's picture, by the device profile. At every grouping it asks
/// for every item number and reads each item served.
class CTreeWalk
{
public:
    /// Item numbers asked for at every grouping: all the numbers the system uses, and beyond.
    static constexpr std::uint32_t kItemProbeLimit = 320;

    /// keepReads: whether to list every read (a benchmark only counts them).
    explicit CTreeWalk(const SDeviceProfile& profile, bool keepReads = true)
        : mProfile(profile), mKeepReads(keepReads)
    {
    }

    // Clears all results first, so the same walker can walk again without mixing runs. Visits the
    // root, then each primary subordinate that is a tablet, then each application subordinate;
    // applications are only visited, not descended into.
    void Walk(CDriverObject& root)
    {
        mReads.clear();
        mCounts.clear();
        mGroupings = 0;
        mItemsRead = 0;
        mServedWithoutItem = 0;
        // The root and the applications get an empty context: tablet −1 and application 0.
        Visit(root, "root", "root", SContext{});
        const std::uint32_t tablets = root.GetNumberSubordinate(kSubPrimary);
        // Primary subordinates that are not CTabletObject are skipped silently; the label uses the
        // tablet's DriverIndex, not the loop position, so it matches the profile lookup in
        // WalkControls.
        for (std::uint32_t i = 0; i < tablets; ++i)
            if (auto* tablet = dynamic_cast<CTabletObject*>(root.GetSubordinate(i, kSubPrimary)))
                WalkTablet(*tablet, "tablet " + std::to_string(tablet->DriverIndex()));
        const std::uint32_t applications = root.GetNumberSubordinate(kSubApplications);
        for (std::uint32_t i = 0; i < applications; ++i)
            if (CDataGrouping* application = root.GetSubordinate(i, kSubApplications))
            {
                Count("applications");
                // The application's loop position appears in the path, but the context's
                // application stays 0.
                Visit(*application, "application " + std::to_string(i), "application", SContext{});
            }
    }

    // Empty when the walker was built with keepReads false, even though ItemsRead still counts.
    const std::vector<STreeRead>& Reads() const { return mReads; }
    /// How many groupings of each kind the walk met ("tools", "records", "parts", ...).
    const std::map<std::string, std::size_t>& Counts() const { return mCounts; }
    // Every Visit call counts, including the root, holders and areas that Counts() does not name.
    std::size_t Groupings() const { return mGroupings; }
    // Counts each served item, whether its read succeeded or not; items answered with
    // kErrBadRequest and items served without an object are not included.
    std::size_t ItemsRead() const { return mItemsRead; }
    // Items whose GetDriverDataItem gave kNoErr but left the pointer null; they are neither read
    // nor listed.
    std::size_t ServedWithoutItem() const { return mServedWithoutItem; }

private:
    // The tablet and application a read is filed under; passed down by value, and replaced where a
    // function set or record names its own application.
    struct SContext
    {
        int tablet = -1;
        std::uint32_t application = 0;
    };

    // std::map::operator[] starts a new kind at zero, so the first Count creates the entry.
    void Count(const std::string& what, std::size_t by = 1) { mCounts[what] += by; }

    // Probes every number below kItemProbeLimit on one grouping and sorts the answers three ways:
    // kErrBadRequest means not served and is skipped; kNoErr with no object is counted apart;
    // anything else is counted, read if it was had, and listed if reads are kept.
    void Visit(CDataGrouping& grouping, const std::string& where, const std::string& kind,
               const SContext& context)
    {
        ++mGroupings;
        // Receives every value read on this grouping in turn; its contents are never inspected,
        // only the result code matters.
        std::uint8_t value[1024];
        for (std::uint32_t number = 0; number < kItemProbeLimit; ++number)
        {
            const auto item = static_cast<EDriverDataItem>(number);
            CDriverData* data = nullptr;
            OSErr16 result = grouping.GetDriverDataItem(item, data);
            // Only kErrBadRequest means "not served"; any other error from GetDriverDataItem is
            // recorded as a failed read without calling GetValue.
            if (result == kErrBadRequest)
                continue; // not served here
            if (result == kNoErr && data == nullptr)
            {
                ++mServedWithoutItem;
                continue;
            }
            if (result == kNoErr)
                result = data->GetValue(value);
            ++mItemsRead;
            if (mKeepReads)
                mReads.push_back({where, kind, context.tablet, context.application, item, result});
        }
    }

    // Maps a tablet's driver index to its entry in the device profile. A negative index (the −1 of
    // the root context) or one past the end, e.g. 2 with two profiled tablets, gives null.
    const STabletProfile* TabletProfile(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < mProfile.tablets.size()
                   ? &mProfile.tablets[static_cast<std::size_t>(index)]
                   : nullptr;
    }

    // Primary subordinate 0 is taken as the function sets and positions 1 and up as tools; entries
    // of the wrong type at either place are skipped. Extras are then visited, the joystick with
    // its one button.
    void WalkTablet(CTabletObject& tablet, const std::string& where)
    {
        Count("tablets");
        // Tablet-level groupings are filed under the tablet with application 0.
        const SContext context{tablet.DriverIndex(), 0};
        Visit(tablet, where, "tablet", context);
        const std::uint32_t count = tablet.GetNumberSubordinate(kSubPrimary);
        if (auto* sets = dynamic_cast<CMetaFunctions*>(tablet.GetSubordinate(0, kSubPrimary)))
            WalkFunctionSets(*sets, where + "/functions", context);
        // Starts at 1 because position 0 holds the function sets; the position stays in the path,
        // so a skipped slot leaves a gap in the numbering.
        for (std::uint32_t position = 1; position < count; ++position)
            if (auto* tool =
                    dynamic_cast<CMetaTransducer*>(tablet.GetSubordinate(position, kSubPrimary)))
                WalkTool(*tool, where + "/tool " + std::to_string(position), context);
        const std::uint32_t extras = tablet.GetNumberSubordinate(kSubExtras);
        for (std::uint32_t index = 0; index < extras; ++index)
        {
            CDataGrouping* extra = tablet.GetSubordinate(index, kSubExtras);
            if (extra == nullptr)
                continue;
            // Only the extra at kJoystickIndex is labelled joystick; every other present extra is
            // labelled battery.
            const bool joystick = index == CTabletObject::kJoystickIndex;
            const std::string extraWhere = where + (joystick ? "/joystick" : "/battery");
            Visit(*extra, extraWhere, joystick ? "joystick" : "battery", context);
            // Only the joystick's first primary subordinate is visited, as its button; battery
            // extras have no children walked.
            if (CDataGrouping* button = joystick ? extra->GetSubordinate(0, kSubPrimary) : nullptr)
                Visit(*button, extraWhere + "/button", "joystick button", context);
        }
    }

    // Visits the holder of all function sets, then each set with its pop-up menu, tablet menu,
    // display toggle and controls, each fetched at the fixed index CFunctionsObject names.
    void WalkFunctionSets(CMetaFunctions& sets, const std::string& where, const SContext& context)
    {
        Visit(sets, where, "function sets", context);
        const std::uint32_t count = sets.GetNumberSubordinate(kSubPrimary);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            auto* set = dynamic_cast<CFunctionsObject*>(sets.GetSubordinate(i, kSubPrimary));
            if (set == nullptr)
                continue;
            Count("function sets");
            const std::string setWhere = where + "/set " + std::to_string(i);
            // The set itself is filed under its own AppID, but its menus, toggle and controls
            // below keep the tablet-level context with application 0.
            Visit(*set, setWhere, "function set", SContext{context.tablet, set->AppID()});
            if (auto* popup = dynamic_cast<CPopupRoot*>(
                    set->GetSubordinate(CFunctionsObject::kPopupIndex, kSubPrimary)))
                WalkPopup(*popup, setWhere + "/popup", "popup menu", context);
            if (auto* menu = dynamic_cast<CTabletMenu*>(
                    set->GetSubordinate(CFunctionsObject::kMenuIndex, kSubPrimary)))
                WalkMenu(*menu, setWhere + "/menu", context);
            // No type check here: any grouping at the toggle index is visited as a display toggle.
            if (CDataGrouping* toggle =
                    set->GetSubordinate(CFunctionsObject::kDisplayToggleIndex, kSubPrimary))
            {
                Count("display toggles");
                Visit(*toggle, setWhere + "/display toggle", "display toggle", context);
            }
            if (auto* controls = dynamic_cast<CTabletControlsGrouping*>(
                    set->GetSubordinate(CFunctionsObject::kControlsIndex, kSubPrimary)))
                WalkControls(*controls, setWhere + "/controls", context);
        }
    }

    // Recursive: the top call is labelled by the caller, and every nested entry that is a
    // CPopupRoot is walked the same way as "popup entry". Depth is bounded only by the tree
    // itself.
    void WalkPopup(CPopupRoot& menu, const std::string& where, const std::string& kind,
                   const SContext& context)
    {
        Visit(menu, where, kind, context);
        const std::uint32_t count = menu.GetNumberSubordinate(kSubPrimary);
        for (std::uint32_t i = 0; i < count; ++i)
            if (auto* entry = dynamic_cast<CPopupRoot*>(menu.GetSubordinate(i, kSubPrimary)))
            {
                Count("popup entries");
                WalkPopup(*entry, where + "/entry " + std::to_string(i), "popup entry", context);
            }
    }

    // Unlike pop-ups, menu entries are visited one level deep and all labelled "button".
    void WalkMenu(CTabletMenu& menu, const std::string& where, const SContext& context)
    {
        Visit(menu, where, "tablet menu", context);
        const std::uint32_t count = menu.GetNumberSubordinate(kSubPrimary);
        for (std::uint32_t i = 0; i < count; ++i)
            if (CDataGrouping* entry = menu.GetSubordinate(i, kSubPrimary))
            {
                Count("menu entries");
                Visit(*entry, where + "/entry " + std::to_string(i), "button", context);
            }
    }

    // The controls grouping is always visited. Its areas and controls are reached only through the
    // tablet's profile, so a tablet with no profile entry gets nothing below the grouping.
    void WalkControls(CTabletControlsGrouping& controls, const std::string& where,
                      const SContext& context)
    {
        Visit(controls, where, "controls", context);
        const STabletProfile* profile = TabletProfile(context.tablet);
        if (profile == nullptr)
            return;
        for (const SControlAreaProfile& area : profile->controls)
        {
            // An area's subordinate index is kFirstArea plus the profiled position, e.g. position
            // 2 → kFirstArea + 2.
            CDataGrouping* areaGrouping = controls.GetSubordinate(
                CTabletControlsGrouping::kFirstArea + area.position, kSubPrimary);
            if (areaGrouping == nullptr)
                continue;
            const std::string areaWhere = where + "/area " + std::to_string(area.position);
            Visit(*areaGrouping, areaWhere, "controls area", context);
            // Fixed subordinate index inside an area for each kind of control, with the profiled
            // count; buttons and extra buttons share the label "buttons" but differ in index, so
            // their paths read "/buttons 0" and "/buttons 1".
            struct SKind
            {
                std::uint32_t subordinate;
                std::uint16_t count;
                const char* name;
                const char* kind;
            };
            const SKind kinds[] = {
                {0, area.buttons, "buttons", "button"},
                {1, area.extraButtons, "buttons", "button"},
                {2, area.wheels, "wheels", "wheel"},
                {3, area.strips, "strips", "strip"},
                {5, static_cast<std::uint16_t>(area.ring ? 1 : 0), "rings", "ring"}};
            for (const SKind& kind : kinds)
            {
                // A kind with count 0 is not even asked for, so its holder is never visited.
                if (kind.count == 0)
                    continue;
                CDataGrouping* holder = areaGrouping->GetSubordinate(kind.subordinate, kSubPrimary);
                if (holder == nullptr)
                    continue;
                const std::string holderWhere =
                    areaWhere + "/" + kind.name + " " + std::to_string(kind.subordinate);
                Visit(*holder, holderWhere, std::string(kind.kind) + " area", context);
                // Walks exactly the profiled count, not the holder's own GetNumberSubordinate;
                // absent children are skipped without being counted.
                for (std::uint16_t i = 0; i < kind.count; ++i)
                    if (CDataGrouping* control = holder->GetSubordinate(i, kSubPrimary))
                    {
                        Count("controls");
                        Visit(*control, holderWhere + "/" + std::to_string(i), kind.kind, context);
                    }
            }
        }
    }

    // Visits the tool, then each record below it that is a CTransducer, filing each record's walk
    // under the application read from its kItemToolAppID item.
    void WalkTool(CMetaTransducer& tool, const std::string& where, const SContext& context)
    {
        Count("tools");
        Visit(tool, where, "tool", context);
        const std::uint32_t records = tool.GetNumberSubordinate(kSubPrimary);
        for (std::uint32_t i = 0; i < records; ++i)
        {
            auto* record = dynamic_cast<CTransducer*>(tool.GetSubordinate(i, kSubPrimary));
            if (record == nullptr)
                continue;
            Count("records");
            // Stays 0 when the record does not serve kItemToolAppID; the result of GetValue is not
            // checked.
            std::uint32_t application = 0;
            CDriverData* identifier = nullptr;
            if (record->GetDriverDataItem(kItemToolAppID, identifier) == kNoErr)
                identifier->GetValue(&application);
            WalkRecord(*record, where + "/record " + std::to_string(i),
                       SContext{context.tablet, application});
        }
    }

    // Builds the list of part indexes to ask for from the record's kind, then visits each present
    // part with a label from its type, then its mappings.
    void WalkRecord(CTransducer& record, const std::string& where, const SContext& context)
    {
        Visit(record, where, "record", context);
        const std::uint32_t buttons = record.GetNumberSubordinate(kSubPrimary);
        std::vector<std::uint32_t> parts;
        // A stylus gets at most parts 1–3 (buttons = 5 → 1, 2, 3; buttons = 2 → 1, 2) plus 4 only
        // when kHasEraser reads nonzero; any other record gets 1..buttons plus the roller index.
        if (dynamic_cast<CStylus*>(&record) != nullptr)
        {
            // The tip, then the side switches; the eraser where the pen has one.
            for (std::uint32_t i = 1; i <= buttons && i <= 3; ++i)
                parts.push_back(i);
            CDriverData* eraser = nullptr;
            std::uint16_t hasEraser = 0;
            if (record.GetDriverDataItem(kItemHasEraser, eraser) == kNoErr &&
                eraser->GetValue(&hasEraser) == kNoErr && hasEraser != 0)
                parts.push_back(4);
        }
        else
        {
            for (std::uint32_t i = 1; i <= buttons; ++i)
                parts.push_back(i);
            parts.push_back(CTransducer::kRollerIndex);
        }
        // The wheel index is asked for on every record; a null answer is simply skipped.
        parts.push_back(CTransducer::kWheelIndex);
        for (const std::uint32_t index : parts)
            if (CDataGrouping* part = record.GetSubordinate(index, kSubPrimary))
            {
                Count("parts");
                // The first cast that matches decides the label, so the order of tests matters; a
                // part matching none is labelled "wheel".
                const std::string kind = dynamic_cast<CPressureButton*>(part) ? "pressure button"
                                         : dynamic_cast<CButton*>(part)       ? "button"
                                         : dynamic_cast<CRoller*>(part)       ? "roller"
                                                                              : "wheel";
                Visit(*part, where + "/part " + std::to_string(index), kind, context);
            }
        // The mapping: made when first asked for, as the mapping views ask.
        const std::uint32_t mappings =
            std::max<std::uint32_t>(1, record.GetNumberSubordinate(kSubMappings));
        for (std::uint32_t i = 0; i < mappings; ++i)
            if (CDataGrouping* mapping = record.GetSubordinate(i, kSubMappings))
            {
                Count("mappings");
                Visit(*mapping, where + "/mapping " + std::to_string(i), "mapping", context);
            }
    }

    // Held by reference: the profile passed to the constructor must outlive the walker.
    const SDeviceProfile& mProfile;
    bool mKeepReads;
    std::vector<STreeRead> mReads;
    std::map<std::string, std::size_t> mCounts;
    std::size_t mGroupings = 0;
    std::size_t mItemsRead = 0;
    std::size_t mServedWithoutItem = 0;
};
