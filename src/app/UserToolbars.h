// The user toolbars of one run: up to ten, made in "&Customize...", each a
// name and the commands of its buttons in order. Slot n answers the show/hide
// command ID_VIEW_USER_TOOLBAR1 + n. The frame owns one set on the interface
// thread; like the rest of the toolbar state it is kept for the run only.
#pragma once
#include "base/CommandIds.h"

#include <array>
#include <string>
#include <vector>

struct UserToolbar {
    bool used = false;
    std::string name;          // UTF-8
    std::vector<int> commands; // command ids, in button order
    bool operator==(const UserToolbar&) const = default;
};

class UserToolbarSet {
public:
    // Takes the first free slot under the default name "ﾕｰｻﾞ ﾂｰﾙ ﾊﾞｰN"; -1
    // when all ten are in use.
    int Add();
    void Remove(int slot);
    bool Used(int slot) const;
    int Count() const;
    UserToolbar& At(int slot) { return bars_[static_cast<std::size_t>(slot)]; }
    const UserToolbar& At(int slot) const { return bars_[static_cast<std::size_t>(slot)]; }
    // A command goes on a toolbar once; adding it again does nothing.
    void AddCommand(int slot, int id);
    void RemoveCommand(int slot, int id);
    bool operator==(const UserToolbarSet&) const = default;

    static int CommandOf(int slot) { return ID_VIEW_USER_TOOLBAR1 + slot; }
    // The slot a show/hide command stands for; -1 for any other id.
    static int SlotOf(int id);

private:
    std::array<UserToolbar, kUserToolbarCount> bars_{};
};
