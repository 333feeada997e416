/*
 * Works on a fixed array of toolbar slots, each free while its used flag is false. Add, Remove and
 * Count act on that flag, and command edits touch only slots in use.
 */
#include "app/UserToolbars.h"

#include <algorithm>

int UserToolbarSet::Add()
{
    for (int slot = 0; slot < kUserToolbarCount; ++slot) {
        UserToolbar& bar = At(slot);
        if (bar.used) continue;
        bar = {true, "ﾕｰｻﾞ ﾂｰﾙ ﾊﾞｰ" + std::to_string(slot + 1), {}};
        return slot;
    }
    return -1;
}

void UserToolbarSet::Remove(int slot)
{
    // Passing the slot through CommandOf and SlotOf ignores any slot outside
    // 0..kUserToolbarCount-1 instead of indexing past the array.
    if (SlotOf(CommandOf(slot)) >= 0) At(slot) = {};
}

bool UserToolbarSet::Used(int slot) const
{
    return SlotOf(CommandOf(slot)) >= 0 && At(slot).used;
}

int UserToolbarSet::Count() const
{
    return static_cast<int>(std::count_if(bars_.begin(), bars_.end(), [](const UserToolbar& b) { return b.used; }));
}

void UserToolbarSet::AddCommand(int slot, int id)
{
    if (!Used(slot)) return;
    std::vector<int>& commands = At(slot).commands;
    if (std::find(commands.begin(), commands.end(), id) == commands.end()) commands.push_back(id);
}

void UserToolbarSet::RemoveCommand(int slot, int id)
{
    if (!Used(slot)) return;
    std::vector<int>& commands = At(slot).commands;
    // Drops every copy of id; a missing id changes nothing.
    commands.erase(std::remove(commands.begin(), commands.end(), id), commands.end());
}

int UserToolbarSet::SlotOf(int id)
{
    const int slot = id - ID_VIEW_USER_TOOLBAR1;
    return slot >= 0 && slot < kUserToolbarCount ? slot : -1;
}
