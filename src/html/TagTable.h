// The fixed markup of the format and insert commands: the start and end
// texts in the source, and the browser's editing command on the page-editing
// tab. Commands that need a dialog are not in this table.
#pragma once
#include <string>
#include <string_view>

namespace tagtable {

enum class PageEdit {
    None,        // nothing on the page-editing tab
    Command,     // the browser's editing command `idm`, when supported and enabled
    PasteStart,  // the start text pasted as HTML
};

struct TagCommand {
    int id;
    std::string_view start;
    std::string_view end;
    PageEdit pageEdit;
    int idm;
};

// The entry of `id`, or nullptr.
const TagCommand* Find(int id);

// Whether the inserter handles `id`: the table's commands, the dialog
// commands (font, link, image, table, colour code), the paste as HTML and
// the twenty user tags.
bool Owns(int id);

// The enable rule: group A (and the dialog commands) works on the source and
// page-editing tabs, group B (and the paste as HTML and the user tags) on the
// source tab only; nothing works on the preview tab or the FTP page. False
// for an id the inserter does not handle.
bool Enabled(int id, int viewMode, bool ftpPage);
// The same on an editing page.
inline bool Enabled(int id, int viewMode) { return Enabled(id, viewMode, false); }

// "%Y/%m/%d %H:%M" of the current local time.
std::string_view DateFormat();

} // namespace tagtable
