// The request a list control sends to its list view, and the numbers it carries.
#pragma once

#include <cstdint>

/// What a get or set child data request asks about a row, or about the list itself.
enum EItemSubdata : std::uint32_t
{
    kSubdataSelection = 1, ///< the selected row (a row pointer); set selects the row given
    kSubdataRebuild = 2,   ///< 1 when the list or menu must be rebuilt before it is shown
    kSubdataKind = 100,    ///< a row's kind; set asks to open the row for editing
    kSubdataTitle = 101,   ///< a row's title, written into a kListTextSize-byte buffer
    kSubdataDetail = 102,  ///< a row's second text
    kSubdataValue = 103,   ///< a row's numeric value
};

/// Where a moved row goes beside its target row.
enum EMoveChildPosition : std::uint32_t
{
    kMoveBefore = 0,
    kMoveAfter = 1,
    kMoveInside = 2, ///< into the target row's own list, as its last row (lists that nest)
};

/// The size of the buffer a row's title or second text is written into.
constexpr std::uint32_t kListTextSize = 256;

/// The event data of the list events 0, 1, 7, 8 and 9: three words, each wide enough for a row
/// pointer on this platform. A row is handed out as an opaque word and only ever compared with
/// the rows a list holds, so a stale one is refused, never followed.
///
/// | Event                 | word1                 | word2                 | word3 |
/// |-----------------------|-----------------------|-----------------------|------------------------|
/// | 0 get child data      | row (0: the list)     | EItemSubdata          | address of the result
/// | | 1 set child data      | row (0: the list)     | EItemSubdata          | address of the value
/// | | 7 get child count     | parent row (0: list)  | receives the count    | | | 8 get child |
/// parent row (0: list)  | index                 | receives the row or 0  | | 9 move child | row to
/// move           | row to move it beside | EMoveChildPosition     |
struct SListRequest
{
    std::uintptr_t word1 = 0;
    std::uintptr_t word2 = 0;
    std::uintptr_t word3 = 0;

    static std::uintptr_t Word(const void* pointer)
    {
        return reinterpret_cast<std::uintptr_t>(pointer);
    }
    static void* Pointer(std::uintptr_t word) { return reinterpret_cast<void*>(word); }

    static SListRequest ChildData(const void* row, EItemSubdata subdata, void* value)
    {
        return {Word(row), subdata, Word(value)};
    }
    static SListRequest ChildCount(const void* parent = nullptr) { return {Word(parent), 0, 0}; }
    static SListRequest Child(const void* parent, std::uint32_t index)
    {
        return {Word(parent), index, 0};
    }
    static SListRequest Move(const void* row, const void* target, EMoveChildPosition position)
    {
        return {Word(row), Word(target), position};
    }
};
