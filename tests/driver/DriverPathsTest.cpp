// Every path the grouping objects of the pane send has an answer, at the size the pane uses.
#include "tests/driver/DriverTestSupport.h"

#include <array>
#include <limits>

namespace
{
// Checks that the driver answers every path in one large table, each read with a zero-filled
// buffer of the given size. Rows are expected to succeed unless they name an error. Further tests
// then write through particular paths and read back the results: single modifier bits, pop-up
// entries that are appended, moved, deleted and restored, a mapping set deleted and remade by a
// write, the rectangle derived from a point and extent and its clamping at the 32-bit ends, and
// readings written under K(168). The shared KeyPath constants are extended with With, which copies
// a base path and appends keys.
struct SPathRow
{
    const char* name;
    KeyPath path;
    std::size_t size;
    // Defaults to success, so most rows give only a name, a path and a size.
    OSErr16 expected = kNoErr;
};

const OBJECT_KEY T = K(2, 0);
// Takes the base by value, so the shared constants are never changed by appending.
KeyPath With(KeyPath base, std::initializer_list<OBJECT_KEY> more)
{
    base.insert(base.end(), more);
    return base;
}
const KeyPath kPen = {T, K(4, 0)};
const KeyPath kMouse = {T, K(4, 1)};
const KeyPath kMapping = {T, K(12)};
const KeyPath kPenSet = {
    T, K(12), K(5, 0, kAddrByID), K(2), K(5), K(19, kPenSerial, kAddrByID), K(19, 1)};
// Mode-5 addressing at both the set and the record level; a later test shows it reaches the pen's
// own mapping.
const KeyPath kCurrentSet = {T, K(12), K(5, 0, kAddrMode5), K(19, 0, kAddrMode5)};
const KeyPath kPopup = {T, K(7, 0, kAddrByKind)};
const KeyPath kControls = {T, K(23, 0, kAddrByKind)};
// The default tablet's buttons sit in the controls area of position 2, which the tablet page
// shows.
const KeyPath kTabletButton = {T, K(23, 0, kAddrByKind), K(24, 2, kAddrByKind),
                               K(11, 0, kAddrByKind), K(11, 0)};

// Each row is read with a zero-filled buffer of its size. The last group of rows must answer
// kErrNotFound, for example display 0, or display 2 when only 1 exists.
TEST_F(DriverProcessTest, EveryPathOfTheGroupingsIsAnswered)
{
    const SPathRow rows[] = {
        // The driver root and its containers.
        {"root 195", {K(195)}, 8},
        {"root 184", {K(184)}, 4},
        {"root version", {K(219)}, 5},
        {"root 120", {K(120)}, 1},
        {"root 187", {K(187)}, 2},
        {"current tablet", {K(202)}, 2},
        {"root 196", {K(196)}, 2},
        {"root 199", {K(199)}, 4},
        {"root 180", {K(180)}, 2},
        {"applications 234", {K(18), K(234)}, 1},
        {"root 223", {K(223)}, 1},
        {"options 214", {K(14), K(214)}, 2},
        {"screen calibration mode", {K(16), K(262)}, 4},
        {"tablets attached", {K(251, 2)}, 2},
        {"tablet indexes used", {K(28, 2)}, 2},
        {"applications read with the count", {K(18), K(251)}, 2},
        {"applications", {K(18), K(28)}, 2},
        {"application id", {K(18), K(9, 0), K(116)}, 4},
        {"application name", {K(18), K(9, 0), K(117)}, 256},
        {"application long name", {K(18), K(9, 0), K(118)}, 256},
        {"application 119", {K(18), K(9, 0), K(119)}, 4},
        {"calibration mode", {K(1), K(16), K(229)}, 1},
        {"display count", {K(1), K(16), K(270)}, 2},
        {"first display's name", {K(1), K(16), K(222, 1)}, 256},
        {"current tablet model", {K(124)}, 2},
        // The tablet.
        {"tablet 186", {T, K(186)}, 1},
        {"tablet 123", {T, K(123)}, 2},
        {"tablet name", {T, K(29)}, 256},
        {"tablet model", {T, K(124)}, 2},
        {"transducer records", {T, K(28, 4)}, 2},
        {"records attached", {T, K(251, 4)}, 2},
        {"tablet size", {T, K(84)}, 8},
        {"counts per inch", {T, K(161)}, 4},
        {"count under the controls", {T, K(23, 0, kAddrByKind), K(28)}, 2},
        {"tablet version", {T, K(224)}, 5},
        {"tablet 162", {T, K(162)}, 1},
        {"tablet 165", {T, K(165)}, 1},
        {"tablet presence", {T, K(172)}, 1},
        {"tablet 185", {T, K(185)}, 2},
        {"tablet 259", {T, K(259)}, 2},
        {"tablet 182", {T, K(182)}, 256},
        {"tablet 183", {T, K(183)}, 2},
        {"current record", {T, K(203)}, 2},
        {"tablet 52", {T, K(52)}, 1},
        {"tablet item 39",
         {T, K(12), K(5, 0, kAddrByID), K(2), K(5), K(19, 1, kAddrByID), K(19, 16416), K(20),
          K(60, 17)},
         12},
        {"tablet item 40",
         {T, K(12), K(5, 0, kAddrByID), K(2), K(5), K(19, 1, kAddrByID), K(19, 16416), K(20),
          K(61, 17)},
         12},
        {"tablet 254", {T, K(254)}, 1},
        {"calibration size", {T, K(208)}, 2},
        {"calibration progress", {T, K(227)}, 2},
        {"calibration flags", {T, K(244)}, 4},
        {"tablet 276", {T, K(12), K(276)}, 4},
        {"orientation", {T, K(12), K(140)}, 2},
        {"tablet 258", {T, K(258)}, 1},
        {"driver-wide mode", {K(1), K(16), K(229)}, 1},
        // Diagnostic readings.
        {"processed reading", {T, K(190)}, 52},
        {"device code", {T, K(190, 4)}, 2},
        {"current serial", {T, K(190, 5)}, 4},
        {"processed proximity", {T, K(190, 3)}, 2},
        {"processed x", {T, K(190, 6)}, 2},
        {"processed switches", {T, K(190, 18)}, 4},
        {"processed 248", {T, K(248, 8)}, 4},
        {"raw reading", {T, K(168)}, 52},
        {"raw x", {T, K(168, 6)}, 4},
        {"raw y", {T, K(168, 7)}, 4},
        {"raw pressure", {T, K(168, 8)}, 2},
        {"switch 2", {T, K(247, 2)}, 2},
        {"raw 246", {T, K(246, 2)}, 2},
        // A pen's record and its buttons.
        {"tool name", With(kPen, {K(188)}), 256},
        {"tool type", With(kPen, {K(115)}), 2},
        {"serial", With(kPen, {K(38)}), 4},
        {"tool number", With(kPen, {K(37)}), 2},
        {"record application", With(kPen, {K(116)}), 4},
        {"double-click distance", With(kPen, {K(255)}), 4},
        {"double-click time", With(kPen, {K(113)}), 4},
        {"double-click on", With(kPen, {K(170)}), 1},
        {"record 52", With(kPen, {K(52)}), 2},
        {"record presence", With(kPen, {K(172)}), 1},
        {"record 178", With(kPen, {K(178)}), 2},
        {"record 179", With(kPen, {K(179)}), 1},
        {"buttons", With(kPen, {K(71)}), 1},
        {"eraser code", With(kPen, {K(205)}), 2},
        {"pen 121", With(kPen, {K(121)}), 2},
        {"switch text", With(kPen, {K(11, 2), K(29)}), 256},
        {"switch function", With(kPen, {K(11, 2), K(41)}), 4},
        {"switch modifiers", With(kPen, {K(11, 2), K(104)}), 2},
        {"switch one modifier", With(kPen, {K(11, 2), K(104, 16)}), 2},
        {"switch keystroke", With(kPen, {K(11, 2), K(238)}), 256},
        {"switch application", With(kPen, {K(11, 2), K(240)}), 256},
        {"switch keystroke name", With(kPen, {K(11, 2), K(241)}), 256},
        {"switch allowed functions", With(kPen, {K(11, 2), K(268)}), 256},
        {"tip threshold", With(kPen, {K(11, 1), K(43)}), 2},
        {"tip curve", With(kPen, {K(11, 1), K(109)}), 12},
        {"tip 42", With(kPen, {K(11, 1), K(42)}), 2},
        {"tip 245", With(kPen, {K(11, 1), K(245)}), 4},
        {"eraser threshold", With(kPen, {K(11, 4), K(43)}), 2},
        {"pressure range", {T, K(93)}, 16},
        {"tip 103 by device and serial",
         {T, K(4, 0x4002, kAddrByKind), K(4, kPenSerial, kAddrByKind), K(11, 1), K(111)},
         2},
        {"tablet item 177", {T, K(168, 8)}, 2},
        // A puck, its buttons and its wheel.
        {"puck 194", With(kMouse, {K(194)}), 2},
        {"puck 120", With(kMouse, {K(120)}), 1},
        {"puck 206", With(kMouse, {K(206)}), 2},
        {"puck 122", With(kMouse, {K(122)}), 2},
        {"puck 141", With(kMouse, {K(141)}), 2},
        {"puck 201", With(kMouse, {K(201)}), 2},
        {"puck button 5", With(kMouse, {K(11, 5), K(41)}), 4},
        {"puck wheel", With(kMouse, {K(11, 32), K(41)}), 4},
        {"puck wheel keystroke", With(kMouse, {K(11, 32), K(153, 1)}), 256},
        {"puck wheel 210", With(kMouse, {K(11, 32), K(210)}), 1},
        // The function set: pop-up menu, controls, tablet menu, display toggle.
        {"function set 20", {T, K(124)}, 2},
        {"pop-up count", {T, K(28, 9, kAddrByID), K(7)}, 2},
        {"pop-up application", {T, K(7, 0), K(116)}, 4},
        {"pop-up text", With(kPopup, {K(231)}), 256},
        {"pop-up value", With(kPopup, {K(230)}), 2},
        {"pop-up entries", With(kPopup, {K(146)}), 2},
        {"entry kind", With(kPopup, {K(8, 0), K(41)}), 4},
        {"entry title", With(kPopup, {K(8, 0), K(189)}), 256},
        {"entry keystroke", With(kPopup, {K(8, 0), K(238)}), 256},
        {"entry application", With(kPopup, {K(8, 3), K(240)}), 256},
        {"entry 239", With(kPopup, {K(8, 0), K(239)}), 256},
        {"sub-menu entries", With(kPopup, {K(8, 4), K(146)}), 2},
        {"sub-menu entry kind", With(kPopup, {K(8, 4), K(8, 1), K(41)}), 4},
        {"controls application", With(kControls, {K(116)}), 4},
        {"controls count", With(kControls, {K(28)}), 1},
        {"tablet menu entries", With(kControls, {K(146)}), 2},
        {"tablet button function", With(kTabletButton, {K(41)}), 4},
        {"tablet button keystroke", With(kTabletButton, {K(238)}), 256},
        {"strip settings", {T, K(23, 0, kAddrMode5), K(250)}, 2},
        {"strip setting 10", {T, K(23, 0, kAddrMode5), K(249, 10)}, 2},
        {"toggle 140", {T, K(12, 0, kAddrByKind), K(140)}, 2},
        {"toggle size", {T, K(12, 0, kAddrByKind), K(92)}, 48},
        {"toggle 266", {T, K(12, 0, kAddrByKind), K(266)}, 2},
        {"toggle 152", {T, K(12, 0, kAddrByKind), K(152)}, 2},
        {"toggle 149", {T, K(12, 0, kAddrByKind), K(149)}, 2},
        {"toggle 271", {T, K(12, 0, kAddrByKind), K(271)}, 16},
        // The mapping of the pen for all applications.
        {"mapping 45", {T, K(244, 6)}, 4},
        {"mapping 131", With(kMapping, {K(140)}), 2},
        {"size record", With(kMapping, {K(92)}), 48},
        {"mapping 209", With(kMapping, {K(267)}), 2},
        {"layout", With(kPenSet, {K(126)}), 2},
        {"mode", With(kPenSet, {K(21, 2), K(135)}), 1},
        {"mouse 191", With(kPenSet, {K(21, 2), K(191)}), 2},
        {"mouse 221", With(kPenSet, {K(21, 2), K(221)}), 2},
        {"screen point", With(kPenSet, {K(21, 2), K(78)}), 12},
        {"screen extent", With(kPenSet, {K(21, 2), K(79)}), 12},
        {"screen rectangle", With(kPenSet, {K(21, 2), K(242)}), 16},
        {"screen area", With(kPenSet, {K(21, 2), K(150)}), 2},
        {"monitor", With(kPenSet, {K(21, 2), K(151)}), 2},
        {"tablet point", With(kPenSet, {K(20, 2), K(60)}), 12},
        {"tablet extent", With(kPenSet, {K(20, 2), K(61)}), 12},
        {"tablet rectangle", With(kPenSet, {K(20, 2), K(243)}), 16},
        {"tablet area", With(kPenSet, {K(20, 2), K(149)}), 2},
        {"proportions", With(kPenSet, {K(20, 2), K(152)}), 2},
        {"second tablet rectangle", With(kPenSet, {K(20, 0), K(243)}), 16},
        {"third tablet rectangle", With(kPenSet, {K(20, 1), K(243)}), 16},
        {"current tool's point", With(kCurrentSet, {K(20, 2), K(60)}), 12},
        {"current tool's extent", With(kCurrentSet, {K(20, 2), K(61)}), 12},
        {"current tool's area", With(kCurrentSet, {K(20, 2), K(149)}), 2},
        {"raw x for calibration", {T, K(168, 6)}, 4},
        {"raw y for calibration", {T, K(168, 7)}, 4},
        // What must not be answered.
        {"a pen without a wheel", With(kPen, {K(11, 32), K(41)}), 4, kErrNotFound},
        {"a button whose menu is shown", With(kPen, {K(11, 2), K(210)}), 1, kErrNotFound},
        {"the mapping section of a tablet that is no screen", With(kCurrentSet, {K(21, 2), K(274)}),
         2, kErrNotFound},
        {"controls of an application without a set",
         {T, K(23, 999, kAddrByKind), K(116)},
         4,
         kErrNotFound},
        {"a battery the tablet does not have", {T, K(3), K(52)}, 4, kErrNotFound},
        {"display 0", {K(1), K(16), K(222, 0)}, 256, kErrNotFound},
        {"display 2 of 1", {K(1), K(16), K(222, 2)}, 256, kErrNotFound},
        {"a mapping set that does not exist",
         {T, K(12), K(5, kGimpId, kAddrByID), K(3), K(5), K(19, kPenSerial, kAddrByID), K(19, 1),
          K(126)},
         2,
         kErrNotFound},
    };
    for (const SPathRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh zero-filled buffer for each row.
        std::vector<std::uint8_t> value(row.size, 0);
        EXPECT_EQ(Send(kCmdGet, row.path, value), row.expected);
    }
}

TEST_F(DriverProcessTest, ABitSelectorReadsAndWritesOneModifierFlag)
{
    // K(104) is the whole modifier field, and K(104, bit) selects the single bit whose mask is
    // bit.
    const KeyPath modifiers = With(kPen, {K(11, 2), K(104)});
    auto flag = [&](std::uint32_t bit) { return With(kPen, {K(11, 2), K(104, bit)}); };
    // Clears the whole field first so the sums below are known.
    ASSERT_EQ(Set(modifiers, std::uint16_t{0}), kNoErr);
    ASSERT_EQ(Set(flag(4), std::uint16_t{1}), kNoErr);
    ASSERT_EQ(Set(flag(16), std::uint16_t{1}), kNoErr);
    // Setting the bits for 4 and 16 gives 4 + 16 = 20 in the whole field. Each bit then reads as 1
    // or 0, and clearing bit 4 leaves 16.
    EXPECT_EQ(Number(modifiers, 2), 20u);
    EXPECT_EQ(Number(flag(4), 2), 1u);
    EXPECT_EQ(Number(flag(2), 2), 0u);
    ASSERT_EQ(Set(flag(4), std::uint16_t{0}), kNoErr);
    EXPECT_EQ(Number(modifiers, 2), 16u);
}

TEST_F(DriverProcessTest, PopupEntriesAreAppendedMovedDeletedAndRestored)
{
    const KeyPath count = With(kPopup, {K(146)});
    const std::uint64_t initial = Number(count, 2);
    std::uint16_t index = 0;
    CDataKey append = MakeKey(With(kPopup, {K(159)}));
    ASSERT_EQ(append.Execute(kCmdCreate, 2, &index), kNoErr);
    // Appending adds the entry at the end, so its index equals the old count.
    EXPECT_EQ(index, initial);
    EXPECT_EQ(Number(count, 2), initial + 1);
    // A new entry reads kind 6, and it is given kind 2 before the refused kinds are tried.
    EXPECT_EQ(Number(With(kPopup, {K(8, index), K(41)}), 4), 6u) << "a new entry is empty";
    ASSERT_EQ(Set(With(kPopup, {K(8, index), K(41)}), std::uint32_t{2}), kNoErr);
    // Kinds this system gives no meaning are refused, and change nothing.
    for (const std::uint32_t meaningless : {10u, 99u, 4294967295u})
        EXPECT_EQ(Set(With(kPopup, {K(8, index), K(41)}), meaningless), kErrBadRequest)
            << meaningless;
    EXPECT_EQ(Number(With(kPopup, {K(8, index), K(41)}), 4), 2u);

    // Writing 0 to K(112, index) moves that entry to the front, so entry 0 now holds kind 2.
    ASSERT_EQ(Set(With(kPopup, {K(112, index)}), std::uint16_t{0}), kNoErr);
    EXPECT_EQ(Number(With(kPopup, {K(8, 0), K(41)}), 4), 2u) << "moved to the front";

    std::vector<std::uint8_t> none;
    // The first delete removes the moved entry and brings the count back to its start; the second
    // goes one below it.
    ASSERT_EQ(Send(kCmdDelete, With(kPopup, {K(159, 0)}), none), kNoErr);
    EXPECT_EQ(Number(count, 2), initial);
    ASSERT_EQ(Send(kCmdDelete, With(kPopup, {K(159, 0)}), none), kNoErr);
    EXPECT_EQ(Number(count, 2), initial - 1);

    // A set of K(198) with an empty buffer restores the default menu. The count returns to its
    // start and entry 0 reads kind 0.
    ASSERT_EQ(Send(kCmdSet, With(kPopup, {K(198)}), none), kNoErr);
    EXPECT_EQ(Number(count, 2), initial) << "the default menu is back";
    EXPECT_EQ(Number(With(kPopup, {K(8, 0), K(41)}), 4), 0u);
}

TEST_F(DriverProcessTest, MappingSetsAreReadDeletedAndMadeAgainByAWrite)
{
    // The same 12-byte layout CreationRecord builds: type 2, tool 1, the pen serial and an
    // application id.
    std::vector<std::uint8_t> record(12);
    const std::uint16_t type = 2, number = 1;
    std::memcpy(record.data(), &type, 2);
    std::memcpy(record.data() + 2, &number, 2);
    std::memcpy(record.data() + 4, &kPenSerial, 4);
    std::memcpy(record.data() + 8, &kKritaId, 4); // Krita's record exists in the profile
    ASSERT_EQ(Send(kCmdCreate, {T, K(173)}, record), kNoErr);

    const KeyPath exists = {T,        K(12), K(5, kKritaId, kAddrByID),
                            K(3),     K(5),  K(19, kPenSerial, kAddrByID),
                            K(19, 1), K(126)};
    // The delete addresses the mapping through K(136) at the two places where the existence check
    // uses K(19).
    const KeyPath remove = {
        T, K(12), K(5, kKritaId, kAddrByID), K(3), K(5), K(136, kPenSerial, kAddrByID), K(136, 1)};
    const KeyPath mode = {T,        K(12),    K(5, kKritaId, kAddrByID),
                          K(2),     K(5),     K(19, kPenSerial, kAddrByID),
                          K(19, 1), K(21, 2), K(135)};
    std::uint16_t layout = 0;
    ASSERT_EQ(Get(exists, layout), kNoErr);
    std::vector<std::uint8_t> none;
    ASSERT_EQ(Send(kCmdDelete, remove, none), kNoErr);
    EXPECT_EQ(Get(exists, layout), kErrNotFound);
    // A second delete finds nothing, and while the set is gone a read under it fails too.
    EXPECT_EQ(Send(kCmdDelete, remove, none), kErrNotFound);
    std::uint8_t mouseMode = 0;
    EXPECT_EQ(Get(mode, mouseMode), kErrNotFound);
    // A write under the deleted set makes the set again, so the existence check passes and the
    // value reads back 1.
    ASSERT_EQ(Set(mode, std::uint8_t{1}), kNoErr) << "the record's mapping is written again";
    EXPECT_EQ(Get(exists, layout), kNoErr);
    EXPECT_EQ(Number(mode, 1), 1u);
}

TEST_F(DriverProcessTest, ThePortionRectangleFollowsThePointAndExtent)
{
    // The point is (x 100, y 50) and the extent is (width 200, height 100).
    const std::array<std::int32_t, 3> point = {100, 50, 0}, extent = {200, 100, 1};
    ASSERT_EQ(Set(With(kPenSet, {K(20, 2), K(60)}), point), kNoErr);
    ASSERT_EQ(Set(With(kPenSet, {K(20, 2), K(61)}), extent), kNoErr);
    std::int32_t rect[4] = {};
    // The rectangle is read as top, left, bottom, right: top = y = 50, left = x = 100, bottom = 50
    // + 100 − 1 = 149 and right = 100 + 200 − 1 = 299.
    ASSERT_EQ(Get(With(kPenSet, {K(20, 2), K(243)}), rect), kNoErr);
    EXPECT_EQ(rect[0], 50);
    EXPECT_EQ(rect[1], 100);
    EXPECT_EQ(rect[2], 149);
    EXPECT_EQ(rect[3], 299);
    std::int32_t current[3] = {};
    ASSERT_EQ(Get(With(kCurrentSet, {K(20, 2), K(60)}), current), kNoErr);
    EXPECT_EQ(current[0], 100) << "the mode-5 form reaches the pen's own mapping";
}

TEST_F(DriverProcessTest, APortionRectangleAtTheEndsOfTheRangeStaysInIt)
{
    // Every 32-bit point and extent is taken; an edge past the 32-bit range is answered at
    // the range's end instead of wrapping round to the other sign.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct SRow
    {
        const char* name;
        OBJECT_KEY side, point, extent, rect;
        std::array<std::int32_t, 3> pointValue, extentValue;
        std::array<std::int32_t, 4> expected; ///< top, left, bottom, right
    };
    // The tablet side is set through K(60) and K(61) and read through K(243); the screen side uses
    // K(78), K(79) and K(242). For example, 2147483000 + 5000 − 1 is past the maximum, so the far
    // edges read as kMax.
    const SRow rows[] = {
        {"far edges past the top of the range",
         K(20, 2),
         K(60),
         K(61),
         K(243),
         {2147483000, 2147483000, 0},
         {5000, 5000, 1},
         {2147483000, 2147483000, kMax, kMax}},
        {"the most negative extent",
         K(20, 2),
         K(60),
         K(61),
         K(243),
         {0, 0, 0},
         {kMin, kMin, 1},
         {0, 0, kMax, kMax}},
        {"an empty portion at the bottom of the range",
         K(20, 2),
         K(60),
         K(61),
         K(243),
         {kMin, kMin, 0},
         {0, 0, 1},
         {kMin, kMin, kMin, kMin}},
        {"the screen side",
         K(21, 2),
         K(78),
         K(79),
         K(242),
         {kMax, kMax, 0},
         {kMax, kMin, 0},
         {kMax, kMax, kMax, kMax}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The point goes in before the extent, and the rectangle is read only after both are set.
        ASSERT_EQ(Set(With(kPenSet, {row.side, row.point}), row.pointValue), kNoErr);
        ASSERT_EQ(Set(With(kPenSet, {row.side, row.extent}), row.extentValue), kNoErr);
        std::array<std::int32_t, 4> rect = {};
        ASSERT_EQ(Get(With(kPenSet, {row.side, row.rect}), rect), kNoErr);
        EXPECT_EQ(rect, row.expected);
    }
}

TEST_F(DriverProcessTest, ReadingsFollowTheToolThatTabletctlHolds)
{
    // Writing 0 to K(168, 2) brings in the pen's record, after which K(168, 1) reads 1 and the
    // processed serial is the pen's.
    ASSERT_EQ(Set({T, K(168, 2)}, std::int32_t{0}), kNoErr); // the pen's record comes in
    ASSERT_EQ(Set({T, K(168, 6)}, std::int32_t{1234}), kNoErr);
    ASSERT_EQ(Set({T, K(168, 8)}, std::int32_t{500}), kNoErr);
    EXPECT_EQ(Number({T, K(168, 1)}, 4), 1u);
    EXPECT_EQ(Number({T, K(168, 6)}, 4), 1234u);
    EXPECT_EQ(Number({T, K(168, 8)}, 2), 500u);
    EXPECT_EQ(Number({T, K(190, 5)}, 4), kPenSerial);
    // The top four bits of the device code tell the tip (0x4000) from the eraser (0xC000); writing
    // 0xC000 to K(168, 4) switches them.
    EXPECT_EQ(Number({T, K(190, 4)}, 2) & 0xF000, 0x4000u) << "the tip";
    EXPECT_EQ(Number({T, K(203)}, 2), 0u);
    ASSERT_EQ(Set({T, K(168, 4)}, std::int32_t{0xC000}), kNoErr);
    EXPECT_EQ(Number({T, K(190, 4)}, 2) & 0xF000, 0xC000u) << "the eraser";
    // Writing 1 to K(168, 2) makes record 1 the current record.
    ASSERT_EQ(Set({T, K(168, 2)}, std::int32_t{1}), kNoErr);
    EXPECT_EQ(Number({T, K(203)}, 2), 1u) << "the mouse is the current record now";
    // Writing 0 to K(168, 1) makes the processed proximity read 0, but the current record stays
    // the last one held.
    ASSERT_EQ(Set({T, K(168, 1)}, std::int32_t{0}), kNoErr);
    EXPECT_EQ(Number({T, K(190, 3)}, 2), 0u);
    EXPECT_EQ(Number({T, K(203)}, 2), 1u) << "the last tool stays current";
}
} // namespace
