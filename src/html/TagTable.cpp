/*
 * Holds the fixed table of format and insert commands. For a command id it answers with the entry,
 * whether the inserter handles the id, and whether the command is enabled. Enabled builds on Owns,
 * which builds on Find and on the two id sets kept outside the table.
 */
#include "html/TagTable.h"

#include "base/PageModes.h"
#include "base/CommandIds.h"

namespace tagtable {
namespace {
using enum PageEdit;

// Find stops at the first entry with a matching id. Entries whose pageEdit is None or PasteStart
// keep idm at 0.
const TagCommand kCommands[] = {
    {ID_TAG_BOLD, "<b>", "</b>", Command, 52},
    {ID_TAG_ITALIC, "<i>", "</i>", Command, 56},
    {ID_TAG_UNDERLINE, "<u>", "</u>", Command, 63},
    {ID_TAG_STRIKE, "<s>", "</s>", Command, 91},
    {ID_TAG_TELETYPE, "<tt>", "</tt>", None, 0},
    {ID_TAG_BLINK, "<blink>", "</blink>", None, 0},
    {ID_TAG_SUP, "<sup>", "</sup>", Command, 2248},
    {ID_TAG_SUB, "<sub>", "</sub>", Command, 2247},
    {ID_TAG_PRE, "<pre>", "</pre>", None, 0},
    {ID_TAG_H1, "<h1>", "</h1>", None, 0},
    {ID_TAG_H2, "<h2>", "</h2>", None, 0},
    {ID_TAG_H3, "<h3>", "</h3>", None, 0},
    {ID_TAG_H4, "<h4>", "</h4>", None, 0},
    {ID_TAG_H5, "<h5>", "</h5>", None, 0},
    {ID_TAG_H6, "<h6>", "</h6>", None, 0},
    {ID_TAG_ALIGN_LEFT, "<div align=\"left\">", "</div>", Command, 59},
    {ID_TAG_ALIGN_CENTER, "<div align=\"center\">", "</div>", Command, 57},
    {ID_TAG_ALIGN_RIGHT, "<div align=\"right\">", "</div>", Command, 60},
    {ID_TAG_LINE_BREAK, "<br>", "", Command, 2151},
    {ID_TAG_HR, "<hr>", "", Command, 2150},
    {ID_TAG_UL, "<ul>\r\n  <li>", "\r\n</ul>", Command, 2185},
    {ID_TAG_OL, "<ol>\r\n  <li>", "\r\n</ol>", Command, 2184},
    {ID_TAG_DL, "<dl>\r\n  <dt>", "\r\n</dl>", None, 0},
    {ID_TAG_COMMENT, "<!-- ", " -->", None, 0},
    {ID_TAG_NBSP, "&nbsp;", "", PasteStart, 0},
    {ID_TAG_LT, "&#060;", "", PasteStart, 0},
    {ID_TAG_GT, "&#062;", "", PasteStart, 0},
    {ID_TAG_QUOT, "&#034;", "", PasteStart, 0},
    {ID_TAG_AMP, "&#038;", "", PasteStart, 0},
    {ID_TAG_DATE, "", "", PasteStart, 0}, // the text is the current date and time
};
} // namespace

const TagCommand* Find(int id)
{
    for (const TagCommand& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

namespace {
bool IsDialogCommand(int id)
{
    return id == ID_TAG_FONT || id == ID_TAG_LINK || id == ID_TAG_IMAGE || id == ID_TAG_TABLE || id == ID_TAG_COLOR_CODE;
}
bool IsSourceOnlyCommand(int id)
{
    // The user tags are taken as the id range from ID_USERTAG_1 to ID_USERTAG_20, both included.
    return id == ID_EDIT_PASTE_AS_HTML || (id >= ID_USERTAG_1 && id <= ID_USERTAG_20);
}
} // namespace

bool Owns(int id)
{
    return Find(id) || IsDialogCommand(id) || IsSourceOnlyCommand(id);
}

bool Enabled(int id, int viewMode, bool ftpPage)
{
    // These refusals come before the dialog rule, so a dialog command is also off on the preview
    // tab and on the FTP page.
    if (!Owns(id) || ftpPage || viewMode == kViewPreview) return false;
    if (viewMode == kViewSource || IsDialogCommand(id)) return true;
    const TagCommand* c = Find(id);
    // On the page-editing tab, paste as HTML and the user tags have no table entry, so they are
    // off. ID_TAG_PRE has PageEdit::None and is off, while ID_TAG_BOLD is on.
    return c && c->pageEdit != None;
}

std::string_view DateFormat() { return "%Y/%m/%d %H:%M"; }

} // namespace tagtable
