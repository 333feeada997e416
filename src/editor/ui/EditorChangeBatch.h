// EditorControl's batch of change notifications; included only by the
// editor's own sources. Interface thread only.
#pragma once
#include "editor/ui/EditorControl.h"

// Change notifications of one user action or one call (a typed character
// that replaces a selection is a deletion and an insertion) go out as one.
//
// While a batch runs, the editor reports each insertion and deletion only
// before it happens. QScintilla, on every "text inserted/deleted" report it
// passes on, counts the characters from the start of the text to the edit
// for its accessibility events: on a large page with the caret near its end
// that is a scan of megabytes per typed key. The "before" reports carry the
// same place and length; the index takes the edit in once the text holds it.
// Edits made outside a batch (a direct SendScintilla) keep the ordinary
// reports, so they are seen at once as before.
class EditorControl::ChangeBatch {
public:
    explicit ChangeBatch(EditorControl& e);
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

private:
    EditorControl& e_;
};
