// Completion of HTML in one editor: after "<" the element names, inside a
// tag the element's and the global attributes, inside a value the known
// values, after "</" the innermost open element. The list follows the typed
// letters; Tab or Enter takes the choice, Esc closes it. A key is taken
// only when the list has something to add: Enter or Tab on a word already
// typed in full, or before anything is typed or chosen with the arrows
// (except after "</"), closes the list and goes on as text. Names follow the
// lower-case insertion option. Owned by the editor's page; interface thread.
#pragma once
#include "check/HtmlCompletion.h"

#include <QObject>

#include <functional>
#include <string>

class EditorControl;

class HtmlCompleter : public QObject {
    Q_OBJECT
public:
    HtmlCompleter(EditorControl* editor, std::function<bool()> lowerCase, QObject* parent = nullptr);

    // Looks at the caret and shows the list when the place has choices;
    // false when it has none.
    bool ShowAtCaret();
    bool ListShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCharAdded(int ch);
    void OnCompleted(const char* selection, int position, int ch, int method);
    std::string TypedWord() const;

    EditorControl* editor_;
    std::function<bool()> lowerCase_;
    htmlcomplete::Kind shownKind_ = htmlcomplete::Kind::None;
    bool navigated_ = false; // a choice was made with the arrow keys
};
