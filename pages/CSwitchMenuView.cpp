// The function orders of the button menus.
#include "pages/CSwitchMenuView.h"

#include <algorithm>

namespace
{
/// Each order is ended by -1; removing codes moves the end up.
std::int32_t sSideSwitchOrder[] = {1,  4,  2,  3,  7, 19, 20, 33, 24, 30, 27, 37, 29,
                                   13, 15, 11, 31, 9, 8,  23, 10, 40, 41, 0,  -1};
// These arrays are writable globals, so a removal lasts for the rest of the process and affects
// every menu of that kind.
std::int32_t sMouseButtonOrder[] = {1, 3, 2, 19, 20, 4, 7, 8, 9, 11, 13, 23, 29, 0, -1};
std::int32_t sTabletButtonOrder[] = {35, 19, 36, 20, 38, 39, 24, 30, 37,
                                     9,  8,  23, 13, 40, 41, 0,  29, -1};
} // namespace

void CSwitchMenuView::RemoveCode(std::span<std::int32_t> order, std::int32_t code)
{
    // The end is the first negative entry, or the array's end when there is none.
    const auto end = std::find_if(order.begin(), order.end(), [](std::int32_t c) { return c < 0; });
    const auto found = std::find(order.begin(), end, code);
    if (found == end)
        return;
    // Shifts the later codes and the terminator left by one. For example, removing 4 from
    // {1,4,2,-1} copies {2,-1} onto position 1, giving {1,2,-1,-1}.
    std::copy(found + 1, end == order.end() ? end : end + 1, found);
    // With no terminator, the last slot would keep a stale copy, so it becomes the new end.
    if (end == order.end())
        order.back() = -1;
}

const std::int32_t* CSideSwitchMenuView::GetMenuItemsOrder() const
{
    return sSideSwitchOrder;
}

void CSideSwitchMenuView::RemoveMenuItem(std::int32_t code)
{
    // The span takes its length from the array, so the search cannot run past it.
    RemoveCode(sSideSwitchOrder, code);
}

const std::int32_t* CMouseButtonMenuView::GetMenuItemsOrder() const
{
    return sMouseButtonOrder;
}

void CMouseButtonMenuView::RemoveMenuItem(std::int32_t code)
{
    RemoveCode(sMouseButtonOrder, code);
}

const std::int32_t* CTabletButtonMenuView::GetMenuItemsOrder() const
{
    return sTabletButtonOrder;
}

void CTabletButtonMenuView::RemoveMenuItem(std::int32_t code)
{
    RemoveCode(sTabletButtonOrder, code);
}
