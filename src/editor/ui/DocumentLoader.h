// A whole text made into a Scintilla document away from the editor, then
// shown in it: Scintilla's loader builds the document's buffers and line
// starts on any thread, without the change reports, undo records and
// per-insert bookkeeping that an append into the shown document pays, and
// the editor only swaps documents (about a millisecond for 12 MB).
//
// The swap gives no change report, so an editor whose changes a screen
// reader follows keeps loading by appending.
#pragma once
#include <string_view>

class ILoader;
class QsciScintillaBase;

class DocumentLoader {
public:
    // On the editor's (interface) thread: Scintilla hands out the loader.
    // It is made with no room: Scintilla zero-fills the room a loader is
    // made with (twice the text's size, text and styles), which for a large
    // page would cost the interface thread more than the rest of the swap;
    // the fill makes the room on its own thread in one step.
    explicit DocumentLoader(QsciScintillaBase& editor);
    ~DocumentLoader(); // an unshown document is freed
    DocumentLoader(const DocumentLoader&) = delete;
    DocumentLoader& operator=(const DocumentLoader&) = delete;

    // Any thread, once: false when Scintilla could not take the text (no
    // room), and nothing can be shown then.
    bool Fill(std::string_view text);
    // On the interface thread, after a Fill that succeeded: the editor shows
    // the new document, which takes the old one's document settings (code
    // page, line ends, tabs, read-only, word characters, lexer); the old
    // document goes. Undo history starts empty and the text unmodified.
    void ShowIn(QsciScintillaBase& editor);

private:
    ILoader* loader_ = nullptr;
    void* document_ = nullptr;
};
