// What the two portion dialogs share: the four number boxes of a rectangle and the message line.
#pragma once

#include "link/ResultCodes.h"
#include "views/EUpdateEvent.h"
#include "views/SEvent.h"

#include <array>
#include <cstdint>

class CItemView;
class CSuperView;

/// The number boxes of a rectangle (top, left, bottom, right), read and stored through a
/// rectangle reader (an item view on the rectangle item), and the dialog's message line.
class UPortionBoxes
{
public:
    /// top, left, bottom, right, inclusive.
    using Rect = std::array<std::int32_t, 4>;
    /// The rules of a dialog that a rectangle breaks, one bit per message number.
    using Problems = std::uint32_t;
    static constexpr Problems Bit(std::uint16_t message) { return Problems{1} << message; }
    /// Whether a typed side may be taken: the rectangle it makes breaks no rule that the stored
    /// rectangle keeps. So a stored rectangle that breaks rules (one from a larger desktop, or
    /// written by another program) can be mended one side at a time, in any order.
    static bool NoNewProblem(Problems typed, Problems stored) { return (typed & ~stored) == 0; }
    /// The view IDs of the boxes, in the order of the rectangle's sides.
    using BoxIDs = std::array<EViewID, 4>;

    /// What an event for a box asks of the rectangle: answered already (a get value, an event of
    /// no box, anything but a set), or a side changed in the rectangle for the dialog to check.
    struct STypedSide
    {
        bool changed = false; ///< r holds the typed side; otherwise result is the answer
        OSErr16 result = kNoErr;
        int side = -1;
        bool checkOnly = false; ///< only check the typed value, store nothing
    };
    /// Takes an event for one of the boxes: answers a get value with the side's value, and for a
    /// set (or a check-only set) gives the rectangle as the reader has it with the typed side.
    static STypedSide TakeTypedSide(const BoxIDs& boxes, CItemView& reader, SEvent* event, Rect& r);
    /// The side of the rectangle a box shows, or -1 when viewID is none of the boxes.
    static int SideOf(const BoxIDs& boxes, EViewID viewID);
    /// The rectangle as the reader has it; all zero when it cannot be read.
    static Rect Read(CItemView& reader);
    /// Changes the rectangle through the reader.
    static OSErr16 Store(CItemView& reader, const Rect& rect);
    /// Polls the reader; when its value changed, each box is sent its value (top, left, bottom,
    /// right). The reader's passive result.
    static OSErr16 Refresh(CItemView& reader, const BoxIDs& boxes);
    /// Puts text index of table, followed by suffix, into the message line and sends it; an
    /// index of 0 empties the line. A text missing from the tables shows as "table:index".
    static OSErr16 ShowMessage(CSuperView& dialog, EViewID messageView, const char* table,
                               std::uint16_t index, const char* suffix = "");
    /// The 32-bit value a get value for view (through dialog) gives, with the result: handled
    /// (1548) or the failure; a result of 0 means no view took it.
    static OSErr16 Get(CSuperView& dialog, EViewID view, void* out);
    /// Sends update to the window's control for view, while there is a translator.
    static void Send(EViewID view, EUpdateEvent update);

    /// The views of a portion dialog that answer a typed side, and its messages' string table.
    struct SDialogViews
    {
        EViewID ok;
        EViewID message;
        EViewID rectangle;
        const char* table;
    };
    /// Get for the check of a typed side: handled (1548), or the failure with OK disabled (no
    /// view taking the event counts as no such object).
    static OSErr16 GetForCheck(CSuperView& dialog, const SDialogViews& views, EViewID view,
                               void* out);
    /// A typed side that passed: unless only checking, r is stored through reader, the message
    /// line says what r still breaks (text left of the dialog's table, then suffix) or is
    /// emptied, and the rectangle sent; OK is shown. Handled.
    static OSErr16 Accept(CSuperView& dialog, const SDialogViews& views, CItemView& reader,
                          const Rect& r, bool checkOnly, std::uint16_t left = 0,
                          const char* suffix = "");
    /// A typed side refused with message m: a check only disables OK and fails; otherwise box
    /// shows the stored side again and the message line says why (text m, then suffix), and OK
    /// stays shown, since the stored rectangle is still good.
    static OSErr16 Refuse(CSuperView& dialog, const SDialogViews& views, EViewID box,
                          std::uint16_t m, bool checkOnly, const char* suffix = "");
};
