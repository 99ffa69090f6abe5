// The choice among several compatible tablets while the select-tablet window is up.
#include "views/CTabletChoice.h"

#include "model/CDataGrouping.h"
#include "model/EDriverDataItem.h"
#include "model/UItemAccess.h"
#include "views/SListRequest.h"

#include <algorithm>
#include <cstring>

// The innermost live choice; each constructor pushes onto it and each destructor pops, so choices
// must be destroyed in reverse order of construction.
CTabletChoice* CTabletChoice::sActive = nullptr;

namespace
{
/// The size of a tablet's name, a flat string.
constexpr std::size_t kNameSize = 256;
} // namespace

CTabletChoice::CTabletChoice(CDataGrouping* root, std::vector<STablet> tablets)
    : mpRoot(root), mTablets(std::move(tablets)), mpPrevious(sActive)
{
    sActive = this;
}

CTabletChoice::~CTabletChoice()
{
    sActive = mpPrevious;
}

std::int64_t CTabletChoice::PositionOf(std::uintptr_t row) const
{
    // Row word 0 means no row; row word n stands for tablet n-1, and anything past the last tablet
    // is no row.
    if (row == 0 || row > mTablets.size())
        return -1;
    return static_cast<std::int64_t>(row - 1);
}

std::uintptr_t CTabletChoice::SelectedRow() const
{
    if (mTablets.empty())
        return 0;
    std::uint16_t current = 0xFFFF;
    // When the current tablet cannot be read or is not among the choices, the first row is
    // selected.
    if (mpRoot != nullptr && UItemAccess::ReadFresh(*mpRoot, kItemCurrentTablet, current) == kNoErr)
        for (std::size_t i = 0; i < mTablets.size(); ++i)
            if (mTablets[i].driverIndex == current)
                return Row(i);
    return Row(0);
}

OSErr16 CTabletChoice::EventHandler(SEvent* event)
{
    if (event == nullptr || event->viewID != kViewTabletList)
        return kErrBadRequest;
    auto* request = static_cast<SListRequest*>(event->eventData);
    if (request == nullptr)
        return kErrBadRequest;
    switch (event->eventID)
    {
    case kEventGetChildCount:
        // word1 is the parent row: only the list itself (0) has rows, and a tablet row has none.
        request->word2 = request->word1 == 0 ? mTablets.size() : 0;
        return kErrHandled;
    case kEventGetChild:
        // A parent other than 0, or an index past the end, answers 0, which is no row.
        request->word3 = request->word1 == 0 && request->word2 < mTablets.size()
                             ? Row(static_cast<std::size_t>(request->word2))
                             : 0;
        return kErrHandled;
    case kEventGetValue:
    {
        // word3 carries the address of the answer's buffer.
        void* out = SListRequest::Pointer(request->word3);
        if (out == nullptr)
            return kErrBadRequest;
        switch (request->word2)
        {
        case kSubdataRebuild:
        {
            const std::uint32_t rebuild = 1;
            std::memcpy(out, &rebuild, sizeof rebuild);
            return kErrHandled;
        }
        case kSubdataSelection:
        {
            const std::uintptr_t row = SelectedRow();
            std::memcpy(out, &row, sizeof row);
            return kErrHandled;
        }
        case kSubdataTitle:
        {
            // word1 names the row whose title is asked for; an unknown row or an unreadable name
            // answers kErrNoSuchObject.
            const std::int64_t position = PositionOf(request->word1);
            char name[kNameSize] = {};
            if (position < 0 ||
                UItemAccess::Read(*mTablets[static_cast<std::size_t>(position)].tablet,
                                  kItemTabletName, name, sizeof name) != kNoErr)
                return kErrNoSuchObject;
            name[kNameSize - 1] = '\0';
            // At most kListTextSize bytes are copied, and the last of them is then made the
            // terminator, so a longer name is cut short.
            std::memcpy(out, name, std::min(kNameSize, static_cast<std::size_t>(kListTextSize)));
            static_cast<char*>(out)[kListTextSize - 1] = '\0';
            return kErrHandled;
        }
        default:
            return kErrBadRequest;
        }
    }
    case kEventSetValue:
    {
        // Only the selection of the list itself can be set.
        if (request->word1 != 0 || request->word2 != kSubdataSelection)
            return kErrBadRequest;
        std::uintptr_t row = 0;
        // Without a value, row stays 0, which PositionOf rejects, so the answer is
        // kErrNoSuchObject.
        if (const void* value = SListRequest::Pointer(request->word3); value != nullptr)
            std::memcpy(&row, value, sizeof row);
        const std::int64_t position = PositionOf(row);
        if (position < 0 || mpRoot == nullptr)
            return kErrNoSuchObject;
        const std::uint16_t index = mTablets[static_cast<std::size_t>(position)].driverIndex;
        // The chosen tablet's driver index becomes the current tablet; a failure to change it is
        // passed back as it came.
        if (const OSErr16 err = UItemAccess::Change(*mpRoot, kItemCurrentTablet, index);
            err != kNoErr)
            return err;
        return kErrHandled;
    }
    default:
        return kErrBadRequest;
    }
}
