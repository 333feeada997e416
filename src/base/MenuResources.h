// The program's menu, accelerator, toolbar and command-string resources as
// plain data, from which the main frame builds its menu bar, toolbar, context
// menus and shortcuts. Texts are UTF-8 and keep the Windows access-key form
// ("ﾌｧｲﾙ(&F)", "&&" for a literal ampersand, "\t" before a shortcut text).
// Everything here is immutable after first use and safe to read from any
// thread; nothing links Qt.
#pragma once

#include "base/CommandIds.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace menus {

// One menu item: a command (id != 0), a popup (id 0, entries in popup) or a
// separator bar.
struct MenuEntry {
    int id = 0;
    std::string text;
    std::vector<MenuEntry> popup;
    bool separator = false;
};

// Menu 128: the menu bar while no page is open.
const std::vector<MenuEntry>& MenuBar128();
// Menu 129: the menu bar while a page is open.
const std::vector<MenuEntry>& MenuBar129();
// Menu 180, registered as "エディタ右クリックメニュー".
const std::vector<MenuEntry>& EditorContextMenu180();
// Menus 154 and 155, registered as "FTPローカル右クリックメニュー" and
// "FTPリモート右クリックメニュー".
const std::vector<MenuEntry>& FtpLocalContextMenu154();
const std::vector<MenuEntry>& FtpRemoteContextMenu155();
// Menu 131, the toolbar's context menu. The user toolbars (32793-32802) that
// exist at the time are added by the frame after the standard toolbar entry.
const std::vector<MenuEntry>& ToolbarContextMenu131();

// Context-menu names under which the frame registers menus 180, 154 and 155.
inline constexpr const char* kEditorContextMenuName = "エディタ右クリックメニュー";
inline constexpr const char* kFtpLocalContextMenuName = "FTPローカル右クリックメニュー";
inline constexpr const char* kFtpRemoteContextMenuName = "FTPリモート右クリックメニュー";

// The first entry with this command id, searched depth-first; nullptr if none.
const MenuEntry* FindEntry(const std::vector<MenuEntry>& menu, int id);

// The text of a command as the menus show it: menu 129 first, then the other
// menus; "DUMMY" for the Alt+R refresh, which has no visible entry. Empty when
// the id is in no menu.
std::string MenuTextFor(int id);

// Keys that are not a printable ASCII character. Letters are given as
// upper-case ASCII ('N').
enum AccelKey : int {
    KeyEnter = 0x10000,
    KeyDelete,
    KeyF6,
    KeyF8,
};

struct Accelerator {
    int key = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    int id = 0;
};

// Accelerator table 128, active in the main frame and all page windows.
const std::vector<Accelerator>& Accelerators128();

// Toolbar 128: button command ids in order, 0 for a separator.
const std::vector<int>& Toolbar128();

// String resource 101: the toolbar's name.
inline constexpr const char* kToolbarName = "Standard";

// A command's string resource "status\ntooltip", split: the status-bar prompt
// and the tooltip.
struct CommandStrings {
    std::string status;
    std::string tooltip;
};

// Both empty when the id has no string.
CommandStrings StringsFor(int id);

// Text of recent-file entry n (1-5): the path followed by "(&n)", or
// "最近使ったファイルなし(&n)" for an empty entry. An ampersand in the path is
// doubled so that it shows as itself instead of becoming an access key.
std::string RecentFileMenuText(int n, const std::string& path);

// `text` with every "&" doubled: a name shown in a menu as itself, never an
// access key.
std::string DoubleAmpersands(std::string_view text);

// Text of user-tag entry n (1-20): the slot's name, or "未登録" for a free
// slot, followed by UserTagSuffix(n).
std::string UserTagMenuText(int n, bool registered, const std::string& name);

// Access-key suffix of user-tag slot n (1-20): "(&1)".."(&9)", "(&0)" for 10,
// "(&A)".."(&J)" for 11-20. Empty outside 1-20.
std::string UserTagSuffix(int n);

// The addresses behind the help commands 32948-32953, in id order.
const std::vector<std::pair<int, std::string>>& HelpLinks();

} // namespace menus
