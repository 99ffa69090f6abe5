// The tables of plain values per kind of settings object.
#include "driver/CParameterSchema.h"

#include "link/OBJECT_KEY.h"

#include <array>
#include <initializer_list>

namespace
{
using F = EValueFormat;
// RO marks a value the driver alone sets and that has no default: a set answers kErrNotSupported
// and a get-default answers kErrNotFound in CPlainValueRequests::Execute.
constexpr std::uint8_t RO = kParamReadOnly | kParamNoDefault;
// ND alone leaves a value writable but without a default, so a write equal to the profile value is
// kept as a user change instead of being erased.
constexpr std::uint8_t ND = kParamNoDefault;

// Unsigned spec of size bytes on the wire; minimum 0 and maximum -1 are left as they are, so
// HasRange is false and Allows takes any value that fits.
constexpr SParamSpec U(std::uint16_t parameter, std::uint16_t size, std::uint8_t flags = 0)
{
    return SParamSpec{parameter, F::kUnsigned, size, flags};
}
/// paramSpec, taking only values from minimum to maximum.
constexpr SParamSpec Ranged(SParamSpec paramSpec, std::int64_t minimum, std::int64_t maximum)
{
    paramSpec.minimum = minimum;
    paramSpec.maximum = maximum;
    return paramSpec;
}
// A NUL-terminated string held in a 256-byte buffer.
constexpr SParamSpec Flat(std::uint16_t parameter, std::uint8_t flags = 0)
{
    return SParamSpec{parameter, F::kFlatString, 256, flags};
}
// 256 bytes hold 64 four-byte meta characters, the last one all-zero.
constexpr SParamSpec Meta(std::uint16_t parameter, std::uint8_t flags = 0)
{
    return SParamSpec{parameter, F::kMetaString, 256, flags};
}
// size counts bytes, not numbers: Ints(84, 8) carries two 32-bit numbers and Ints(92, 48) twelve.
constexpr SParamSpec Ints(std::uint16_t parameter, std::uint16_t size, std::uint8_t flags = 0)
{
    return SParamSpec{parameter, F::kInt32List, size, flags};
}

// Each entry pairs a parameter number with its wire size. The same number can have a different
// size in another kind: 52 is 1 byte on a tablet, 2 on a record and 4 on a battery.
const std::initializer_list<SParamSpec> kRootParams = {
    U(195, 8), U(184, 4), U(120, 1), U(187, 2),     U(196, 2),
    U(199, 4), U(180, 2), U(223, 1), U(202, 2, ND),
};
const std::initializer_list<SParamSpec> kSystemParams = {U(262, 4), U(229, 1)};
const std::initializer_list<SParamSpec> kOptionsParams = {U(214, 2)};
const std::initializer_list<SParamSpec> kAppContainerParams = {U(234, 1)};
const std::initializer_list<SParamSpec> kApplicationParams = {U(116, 4, ND), Flat(117, ND),
                                                              Flat(118, ND), U(119, 4)};
const std::initializer_list<SParamSpec> kTabletParams = {
    U(186, 1),
    U(123, 2),
    Flat(29),
    U(124, 2, RO),
    Ints(84, 8, RO),
    U(161, 4, RO),
    SParamSpec{224, F::kVersion, 5, RO},
    U(162, 1),
    U(163, 1),
    U(164, 1),
    U(165, 1),
    U(185, 2),
    U(259, 2),
    Flat(182, RO),
    U(183, 2),
    U(52, 1),
    U(254, 1),
    U(208, 2),
    U(244, 4, kParamAnySelector),
    U(258, 1),
    Ints(93, 16, RO),
};
// Shared by pen and puck records; the constructor adds it ahead of each one's own list.
const std::initializer_list<SParamSpec> kRecordParams = {
    Flat(188), U(115, 2, RO), U(38, 4, RO), U(37, 2, RO), U(116, 4, RO), U(255, 4), U(113, 4),
    U(170, 1), U(52, 2),      U(178, 2),    U(179, 1),    U(71, 1, RO),  U(205, 2),
};
const std::initializer_list<SParamSpec> kPenRecordParams = {U(121, 2)};
const std::initializer_list<SParamSpec> kPuckRecordParams = {U(194, 2), U(120, 1), U(206, 2),
                                                             U(122, 2), U(141, 2), U(201, 2)};
// Also the first half of the pressure-button table.
const std::initializer_list<SParamSpec> kButtonParams = {
    Flat(29),  U(41, 4),  U(104, 2, kParamBitSelector),        Meta(238),
    Flat(240), Meta(241), SParamSpec{268, F::kBytes, 256, RO}, U(210, 1, kParamOptional),
};
const std::initializer_list<SParamSpec> kPressureButtonParams = {
    U(43, 2), SParamSpec{109, F::kInt16List, 12, 0}, U(42, 2), U(245, 4), U(111, 2),
};
// The wheel table also serves rollers. It differs from the strip table only by parameter 210.
const std::initializer_list<SParamSpec> kWheelParams = {
    U(41, 4),
    U(108, 2),
    U(210, 1),
    Meta(153, kParamPerSelector),
    Meta(211, kParamPerSelector),
    U(104, 2, kParamBitSelector),
};
const std::initializer_list<SParamSpec> kStripParams = {
    U(41, 4),
    U(108, 2),
    Meta(153, kParamPerSelector),
    Meta(211, kParamPerSelector),
    U(104, 2, kParamBitSelector),
};
// Any-selector values are all stored under selector 0, because StoredSelector keeps the selector
// only for per-selector values.
const std::initializer_list<SParamSpec> kRingParams = {
    U(41, 4, kParamAnySelector), U(108, 2, kParamAnySelector), U(273, 2, kParamAnySelector)};
const std::initializer_list<SParamSpec> kStripInfoParams = {U(250, 2),
                                                            U(249, 2, kParamPerSelector)};
const std::initializer_list<SParamSpec> kBatteryParams = {U(52, 4, RO), U(233, 2), U(256, 4)};
const std::initializer_list<SParamSpec> kJoystickParams = {U(108, 4)};
const std::initializer_list<SParamSpec> kPopupMenuParams = {U(116, 4, ND), Flat(231), U(230, 2)};
/// A pop-up entry's kind: 0 keystroke, 5 application, 6 empty, 7 sub-menu, the others functions
/// without parameters; other numbers mean nothing.
constexpr std::int64_t kLastPopupEntryKind = 9;
// Only the kind (41) is ranged: a set of kind 12 is refused with kErrBadRequest, and an import
// names the 0 to 9 range.
const std::initializer_list<SParamSpec> kPopupEntryParams = {
    Ranged(U(41, 4, ND), 0, kLastPopupEntryKind), Meta(189, ND), Meta(238, ND), Flat(240, ND), Meta(239, ND)};
const std::initializer_list<SParamSpec> kControlsSetParams = {U(116, 4, ND)};
const std::initializer_list<SParamSpec> kDisplayToggleParams = {
    U(140, 2), Ints(92, 48), U(266, 2), U(152, 2), U(149, 2), Ints(271, 16)};
const std::initializer_list<SParamSpec> kMappingContainerParams = {U(140, 2), Ints(92, 48, RO),
                                                                   U(267, 2), U(276, 4)};
const std::initializer_list<SParamSpec> kMappingSetParams = {U(126, 2)};
const std::initializer_list<SParamSpec> kMappingScreenParams = {
    U(135, 1),    U(191, 2), U(221, 2), Ints(78, 12),
    Ints(79, 12), U(150, 2), U(151, 2), U(274, 2, kParamOptional)};
// Each side's 60 and 61 hold three 32-bit numbers (12 bytes), one value whatever the selector.
const std::initializer_list<SParamSpec> kMappingSideParams = {
    Ints(60, 12, kParamAnySelector), Ints(61, 12, kParamAnySelector), U(149, 2), U(152, 2)};

/// Per kind, the specs by parameter number (index into a small pool), built once.
class CSchemaIndex
{
public:
    // Every slot starts at -1, meaning absent, before the tables are added. A kind with no Add
    // call finds nothing.
    CSchemaIndex()
    {
        for (auto& row : mIndex)
            row.fill(-1);
        Add(ENodeKind::kRoot, {kRootParams});
        Add(ENodeKind::kSystem, {kSystemParams});
        Add(ENodeKind::kOptions, {kOptionsParams});
        Add(ENodeKind::kAppContainer, {kAppContainerParams});
        Add(ENodeKind::kApplication, {kApplicationParams});
        Add(ENodeKind::kTablet, {kTabletParams});
        // Each kind's lists are added in order. A parameter in both lists would point at the later
        // spec, since Add overwrites the index slot. The shown pairs share no number.
        Add(ENodeKind::kPenRecord, {kRecordParams, kPenRecordParams});
        Add(ENodeKind::kPuckRecord, {kRecordParams, kPuckRecordParams});
        Add(ENodeKind::kButton, {kButtonParams});
        Add(ENodeKind::kPressureButton, {kButtonParams, kPressureButtonParams});
        Add(ENodeKind::kWheel, {kWheelParams});
        Add(ENodeKind::kRoller, {kWheelParams});
        Add(ENodeKind::kBattery, {kBatteryParams});
        Add(ENodeKind::kJoystick, {kJoystickParams});
        Add(ENodeKind::kPopupMenu, {kPopupMenuParams});
        Add(ENodeKind::kPopupEntry, {kPopupEntryParams});
        Add(ENodeKind::kControlsSet, {kControlsSetParams});
        Add(ENodeKind::kStrip, {kStripParams});
        Add(ENodeKind::kRing, {kRingParams});
        Add(ENodeKind::kStripInfo, {kStripInfoParams});
        Add(ENodeKind::kDisplayToggle, {kDisplayToggleParams});
        Add(ENodeKind::kMappingContainer, {kMappingContainerParams});
        Add(ENodeKind::kMappingSet, {kMappingSetParams});
        Add(ENodeKind::kMappingScreen, {kMappingScreenParams});
        Add(ENodeKind::kMappingSide, {kMappingSideParams});
    }

    // Answers nullptr for a parameter or kind beyond the index, or for a slot still at -1.
    // Otherwise it answers a pointer into the pool, which lives as long as the static index.
    const SParamSpec* Find(ENodeKind kind, std::uint16_t parameter) const
    {
        // Both bounds are checked before the two array subscripts below, so out-of-range numbers
        // from a request never index past mIndex.
        if (parameter > kMaxParameterId || kind >= ENodeKind::kCount)
            return nullptr;
        const std::int16_t at = mIndex[static_cast<std::size_t>(kind)][parameter];
        return at < 0 ? nullptr : &mPool[static_cast<std::size_t>(at)];
    }

private:
    // Copies each spec into the next free pool slot and records that slot under the kind's row. A
    // list added for two kinds, as kRecordParams is, is copied twice.
    void Add(ENodeKind kind, std::initializer_list<std::initializer_list<SParamSpec>> lists)
    {
        for (const auto& list : lists)
            for (const SParamSpec& paramSpec : list)
            {
                mPool[mUsed] = paramSpec;
                mIndex[static_cast<std::size_t>(kind)][paramSpec.parameter] =
                    static_cast<std::int16_t>(mUsed);
                ++mUsed;
            }
    }

    // One pool for all kinds, filled from slot 0 upward; mUsed is the next free slot.
    std::array<SParamSpec, 256> mPool{};
    std::size_t mUsed = 0;
    // One row per node kind and one int16 per parameter number from 0 to kMaxParameterId, holding
    // a pool slot or -1.
    std::array<std::array<std::int16_t, kMaxParameterId + 1>, kNodeKindCount> mIndex{};
};
} // namespace

const SParamSpec* CParameterSchema::Find(ENodeKind kind, std::uint16_t parameter)
{
    // A function-local static is built on the first call, and C++ makes that initialization
    // thread-safe; later calls only read it.
    static const CSchemaIndex index;
    return index.Find(kind, parameter);
}
