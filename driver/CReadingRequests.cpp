// The live readings of a tablet's simulated tool, and how tabletctl moves it.
#include "driver/CReadingRequests.h"

#include "driver/CSettingsStore.h"
#include "driver/EDriverParameter.h"
#include "driver/UValueBytes.h"
#include "link/ECommand.h"

#include <algorithm>

namespace
{
// The device field: a pen's tool type with the tip or the eraser marked, a puck's as it is.
constexpr std::int64_t kDeviceTip = 0x4000;
// The eraser mark includes the tip's bit, so Move needs both bits: a written device of 0x4000 plus
// the type means the tip, 0xC000 plus the type the eraser.
constexpr std::int64_t kDeviceEraser = 0xC000;
// Tilt in each direction, as the tablets report it.
constexpr std::int32_t kTiltMin = -64;
// Writes of tiltX and tiltY are clamped to this range; reads return whatever is held.
constexpr std::int32_t kTiltMax = 63;
} // namespace

// Maps value linearly from 0..tabletSize onto the display's span from its origin, in 64-bit
// arithmetic so the product cannot overflow; for example x 500 on a tablet 1000 wide, with a
// display at x 0 and 1920 wide, gives 0 + 500 * 1920 / 1000 = 960. A size of zero or below divides
// by 1 instead.
std::uint32_t CReadingRequests::DisplayScaled(const CSettingsStore& store, std::int32_t value,
                                              std::int32_t tabletSize, bool vertical)
{
    // Only the first display is used, and front() needs the profile to list at least one.
    const SDisplayProfile& display = store.Profile().displays.front();
    const std::int64_t span = vertical ? display.height : display.width;
    const std::int64_t origin = vertical ? display.y : display.x;
    return static_cast<std::uint32_t>(origin + static_cast<std::int64_t>(value) * span /
                                                   std::max<std::int32_t>(tabletSize, 1));
}

// Fields that describe the tool read 0 unless the reading is in proximity with a tool index inside
// the profile's list, even when reading.tool holds some index.
std::int64_t CReadingRequests::Field(CSettingsStore& store, SSettingsNode& tablet,
                                     std::size_t tabletIndex, const SToolReading& reading,
                                     std::uint16_t parameter, std::uint32_t selector)
{
    const STabletProfile& profile = store.Profile().tablets[tabletIndex];
    const SToolProfile* tool = reading.proximity && reading.tool >= 0 &&
                                       static_cast<std::size_t>(reading.tool) < profile.tools.size()
                                   ? &profile.tools[static_cast<std::size_t>(reading.tool)]
                                   : nullptr;
    // For the switches parameter the selector is a bit number: switches 0b101 give 1 at selector 2
    // and 0 at selector 1, and selectors of 32 and above give 0.
    if (parameter == kParamReadingSwitches)
        return selector < 32 ? (reading.switches >> selector) & 1 : 0;
    // Only x and y differ between raw and processed: the processed parameters scale them to the
    // first display.
    const bool processed =
        parameter == kParamReadingProcessed || parameter == kParamReadingProcessedExtra;
    switch (selector)
    {
    case kFieldProximity:
    case kFieldInProximity:
        return tool != nullptr ? 1 : 0;
    case kFieldRecord:
        return store.CurrentRecord(tablet, tabletIndex);
    case kFieldDevice:
        if (tool == nullptr)
            return 0;
        // Pucks report their type unmarked; pens add the tip or eraser mark, so type 0x12 on the
        // eraser reads 0xC012.
        if (CDeviceProfile::IsPuckType(tool->type))
            return tool->type;
        return tool->type | (reading.eraser ? kDeviceEraser : kDeviceTip);
    case kFieldSerial:
        return tool != nullptr ? tool->serial : 0;
    case kFieldX:
        return processed ? DisplayScaled(store, reading.x, profile.sizeX, false) : reading.x;
    case kFieldY:
        return processed ? DisplayScaled(store, reading.y, profile.sizeY, true) : reading.y;
    // Clamped on read as well: a held pressure above the profile's maximum reads as the maximum, a
    // negative one as 0.
    case kFieldPressure:
        return std::clamp(reading.pressure, 0, profile.maxPressure);
    case kFieldTiltX:
        return reading.tiltX;
    case kFieldTiltY:
        return reading.tiltY;
    case kFieldZ:
        return reading.z;
    case kFieldRotation:
        return reading.rotation;
    case kFieldToolType:
        return tool != nullptr ? tool->type : 0;
    case kFieldSwitches:
        return reading.switches;
    // Now() times 1000, kept to its low 31 bits so the value stays non-negative and wraps instead
    // of overflowing.
    case kFieldSequence:
        return static_cast<std::int64_t>(store.Now() * 1000) & 0x7FFFFFFF;
    // Unknown selectors read 0 rather than failing the request.
    default:
        return 0;
    }
}

// A get samples the tool once, so every field of a whole reading comes from that one moment; only
// a set of the raw reading goes on to Move.
OSErr16 CReadingRequests::Execute(const SStoreRequest& request)
{
    CSettingsStore& store = request.store;
    SSettingsNode& tablet = request.Node();
    const std::size_t index = request.target.tabletIndex;
    const OBJECT_KEY& key = request.key;
    const std::span<std::uint8_t> value = request.value;
    if (request.IsGet())
    {
        const SToolReading reading = store.Tool(index).ReadingAt(store.Now());
        // Selector 0 fills the whole reading, except for the switches parameter, where selector 0
        // means bit 0.
        if (key.selector == kFieldWhole && key.parameter != kParamReadingSwitches)
        {
            // The buffer must be exactly the whole reading's size, neither shorter nor longer.
            if (value.size() != kWholeReadingSize)
                return kErrMalformed;
            // Field n goes at byte offset 4 * n with selector n + 1, so selectors 1 to
            // kWholeReadingFields fill the buffer in order.
            for (std::size_t field = 0; field < kWholeReadingFields; ++field)
                SStoreRequest::WriteInteger(value.subspan(4 * field, 4),
                                            Field(store, tablet, index, reading, key.parameter,
                                                  static_cast<std::uint32_t>(field + 1)));
            return kNoErr;
        }
        // A single field answers in at most 4 bytes.
        if (value.size() > 4)
            return kErrMalformed;
        return request.Answer(Field(store, tablet, index, reading, key.parameter, key.selector));
    }
    // Getting the default of a reading is not found; every other command, and a set of any
    // parameter but the raw reading, is not supported.
    if (!request.IsSet() || key.parameter != kParamReadingRaw)
        return request.command == kCmdGetDefault ? kErrNotFound : kErrNotSupported;
    return Move(request);
}

OSErr16 CReadingRequests::Move(const SStoreRequest& request)
{
    // tabletctl moves the tool: every write holds the tool where it is told to be.
    const std::span<std::uint8_t> value = request.value;
    // The value must be an integer size of at most 4 bytes; it is decoded and narrowed to 32 bits.
    if (!SStoreRequest::IsIntegerSize(value.size()) || value.size() > 4)
        return kErrMalformed;
    const auto number = static_cast<std::int32_t>(UValueBytes::ToInteger(
        std::string_view(reinterpret_cast<const char*>(value.data()), value.size()), true));
    CSettingsStore& store = request.store;
    SSettingsNode& tablet = request.Node();
    const std::size_t index = request.target.tabletIndex;
    CSimulatedTool& tool = store.Tool(index);
    const STabletProfile& profile = store.Profile().tablets[index];
    // The script selector changes no field: nonzero hands the tool back to its script, zero holds
    // it where it is.
    if (request.key.selector == kFieldScript)
    {
        if (number != 0)
            tool.ResumeScript(store.Now());
        else
            tool.TakeOver(store.Now());
        return kNoErr;
    }
    // Taken over before the selector is checked, so a write that is then refused still leaves the
    // tool held at its current reading.
    SToolReading& held = tool.TakeOver(store.Now());
    switch (request.key.selector)
    {
    case kFieldProximity:
        held.proximity = number != 0;
        // Turning proximity on with no tool chosen picks the profile's first tool, if the profile
        // has any.
        if (held.proximity && held.tool < 0 && !profile.tools.empty())
            held.tool = 0;
        break;
    case kFieldTool:
        // Brings a tool of the profile into proximity, whether or not the driver has met it.
        if (number < 0 || static_cast<std::size_t>(number) >= profile.tools.size())
            return kErrNotFound;
        held.tool = number;
        held.proximity = true;
        break;
    case kFieldRecord:
    {
        // Brings the tool of that record into proximity.
        if (static_cast<std::size_t>(number) >= tablet.entries.size() || number < 0)
            return kErrNotFound;
        const SSettingsNode& record = *tablet.entries[static_cast<std::size_t>(number)];
        auto it = std::find_if(profile.tools.begin(), profile.tools.end(),
                               [&](const SToolProfile& t)
                               { return t.serial == record.serial && t.type == record.toolType; });
        if (record.gone || it == profile.tools.end())
            return kErrNotFound;
        held.tool = static_cast<int>(it - profile.tools.begin());
        held.proximity = true;
        break;
    }
    case kFieldDevice:
        // Only the mark counts: both bits of kDeviceEraser select the eraser, anything else the
        // tip, and the type bits are ignored.
        held.eraser = (number & kDeviceEraser) == kDeviceEraser;
        break;
    case kFieldX:
        // Coordinates are held inside the tablet, from 0 to its size minus 1.
        held.x = std::clamp(number, 0, profile.sizeX - 1);
        break;
    case kFieldY:
        held.y = std::clamp(number, 0, profile.sizeY - 1);
        break;
    case kFieldPressure:
        held.pressure = std::clamp(number, 0, profile.maxPressure);
        // Bit 0 of the switches follows the pressure: a pressure of 0 after clamping clears it,
        // any pressure above 0 sets it.
        held.switches = (held.switches & ~1u) | (held.pressure > 0 ? 1u : 0u);
        break;
    case kFieldTiltX:
        held.tiltX = std::clamp(number, kTiltMin, kTiltMax);
        break;
    case kFieldTiltY:
        held.tiltY = std::clamp(number, kTiltMin, kTiltMax);
        break;
    case kFieldZ:
        held.z = number;
        break;
    case kFieldRotation:
        held.rotation = number;
        break;
    case kFieldSwitches:
        // Replaces every bit, including bit 0 that a pressure write sets.
        held.switches = static_cast<std::uint32_t>(number);
        break;
    default:
        return kErrNotSupported;
    }
    // Out of proximity the current record is left as it is.
    if (held.proximity)
        store.CurrentRecord(tablet, index); // the tool in use becomes the current record
    return kNoErr;
}
