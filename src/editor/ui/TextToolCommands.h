// The Japanese text commands of one editing page: the six kana and width
// conversions of the selection, the jump to the next stray byte (F8), and the
// page's status texts (the character at the caret, the stray bytes). Owned
// by the page's view; interface thread only. Emits countChanged when a
// recount after edits changes the number of stray bytes.
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <string>

struct CommandState;

class TextToolCommands : public QObject {
    Q_OBJECT
public:
    explicit TextToolCommands(QObject* parent = nullptr);

    void Initialise(int editorId);
    // True when `id` is one of the commands (then it ran, on the source tab only).
    bool Run(int id, bool sourceTab);
    bool State(int id, bool sourceTab, CommandState& state) const;

    // "U+3042 SJIS 82A0" for the character at the caret in `code`.
    QString CharacterText(int code) const;
    // "不正なバイト N 個", empty for none.
    QString StrayText() const;

    // The text changed: the stray bytes are counted again a moment later,
    // once per burst of typing.
    void TextChanged();
    void Recount(const std::string& utf8);
    void SetStrayCount(std::size_t count) { strayCount_ = count; }
    std::size_t StrayCount() const { return strayCount_; }

signals:
    void countChanged();

private:
    void JumpToNextStrayByte();
    int editorId_ = -1;
    std::size_t strayCount_ = 0;
    QTimer recount_;
};
