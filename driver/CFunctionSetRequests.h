// The values pop-up menus, their entries and controls sets answer by name.
#pragma once

#include "driver/SStoreRequest.h"

/// Handlers of a tablet's function sets: a pop-up menu (7, n) and its entries (8, n), which
/// are counted, appended, deleted, moved and restored to the profile's menu; and a controls set
/// (23, n) with its areas and menu buttons. Menus and controls sets carry their application.
class CFunctionSetRequests
{
public:
    /// The most entries one list of a menu holds.
    static constexpr std::size_t kMaxEntries = 256;

    static OSErr16 AppId(const SStoreRequest& request);
    /// (146) of a menu or an entry: its entries; of a controls set: its menu buttons.
    static OSErr16 EntryCount(const SStoreRequest& request);
    /// (159): create appends an empty entry and answers its index; delete removes the entry
    /// at the selector.
    static OSErr16 AddEntry(const SStoreRequest& request);
    /// (112, from): a 2-byte write moves the entry at from to the index written.
    static OSErr16 MoveEntry(const SStoreRequest& request);
    /// (198) of a menu: any write puts back the profile's menu.
    static OSErr16 Restore(const SStoreRequest& request);
    /// (28) of a controls set: its areas.
    static OSErr16 AreaCount(const SStoreRequest& request);
    /// (284) of an entry: a set without data performs the entry on its tablet now.
    static OSErr16 PerformEntry(const SStoreRequest& request);
};
