/*
 * Sends the seven edit command ids either to a browser IDM_* command or to an EdCtl call on the
 * page's editor, depending on the view mode. Initialise must run first, so the editor id and
 * browser callback are set before Run uses them.
 */
#include "editor/ui/EditCommandRouter.h"

#include "base/BrowserEditIds.h"
#include "base/CommandIds.h"
#include "base/PageModes.h"
#include "editor/ui/EdCtl.h"

void EditCommandRouter::Initialise(int editorId, BrowserCommand browser)
{
    editorId_ = editorId;
    browser_ = std::move(browser);
}

bool EditCommandRouter::Enabled(int viewMode) const
{
    return viewMode != kViewPreview;
}

// Returns true for every id in the table, even when the mode blocks it, so a blocked command
// counts as handled and goes nowhere. Delete is an empty replacement; its lambda captures nothing
// and so converts to the function pointer.
bool EditCommandRouter::Run(int id, int viewMode)
{
    struct Route {
        int id;
        int idm;
        void (*editor)(int);
    };
    static const Route routes[] = {
        {ID_EDIT_UNDO, IDM_UNDO, EdCtl_Undo},
        {ID_EDIT_REDO, IDM_REDO, EdCtl_Redo},
        {ID_EDIT_CUT, IDM_CUT, EdCtl_Cut},
        {ID_EDIT_COPY, IDM_COPY, EdCtl_Copy},
        {ID_EDIT_PASTE, IDM_PASTE, EdCtl_Paste},
        {ID_EDIT_DELETE, IDM_DELETE, [](int editor) { EdCtl_ReplaceSelection(editor, ""); }},
        {ID_EDIT_SELECT_ALL, IDM_SELECTALL, EdCtl_SelectAll},
    };
    for (const Route& r : routes) {
        if (r.id != id) continue;
        if (!Enabled(viewMode)) return true;
        if (viewMode == kViewPageEdit) {
            // With no browser callback set, the command is dropped quietly.
            if (browser_) browser_(r.idm);
        } else {
            r.editor(editorId_);
        }
        return true;
    }
    return false;
}
