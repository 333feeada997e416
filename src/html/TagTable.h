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

// The enable rule: group A works on the source and page-editing tabs, group B
// on the source tab only; nothing works on the preview tab or the FTP page.
bool Enabled(int id, int viewMode, bool ftpPage);

// "%Y/%m/%d %H:%M" of the current local time.
std::string_view DateFormat();

} // namespace tagtable
