// One page's source editor: a QsciScintilla that holds the text as UTF-8 and
// answers in code page 932 bytes with 0-based byte offsets (EdCtl.h adds the
// 1-based numbering and the editor ids). Owned by its parent widget;
// interface thread only.
//
// Reports through parentNotify(int): edctl::kMsgTextChanged (2024) once per
// change of the text, whether typed, pasted, dropped, undone or set through
// a call; edctl::kMsgContextMenu (2026) on a right-click or the menu key,
// instead of QScintilla's own menu. caretMoved() once per move of the caret:
// after a key or a click before the editor repaints, so that what follows
// the caret is drawn in the same window repaint; otherwise (find, undo, a
// call) when the editor next updates its display.
//
// Display elements of SetElementColour (EdCtl_SetColor); a colour is a
// Windows colour value, red + green * 256 + blue * 65536:
//   0 digits of the line-number margin          10 text of the selection
//   1 scale and figures of the ruler             11 background of the ruler
//   2 visible blank, tab and line-end marks      12 marks for control characters
//   3 the caret                                     (NUL and the like in a binary file)
//   4 background of the selection                13 frame of the caret line
//   5 the bookmark marker                        14 a clickable address under the mouse
//   6 ordinary text                              15 a matched bracket
//   7 the caret column on the ruler              16, 17 kept, not painted
//   8 underline of clickable addresses           18 background of the text
//   9 background of the line-number and bookmark margins
#pragma once
#include "editor/OffsetIndex.h"

#include <Qsci/qsciscintilla.h>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Ruler;
class SoonCall;

class EditorControl : public QsciScintilla {
    Q_OBJECT
public:
    static constexpr int kElementCount = 19;
    enum Element {
        kLineNumbers = 0, kRulerScale = 1, kWhitespaceMarks = 2, kCaret = 3, kSelectionBack = 4, kBookmark = 5,
        kText = 6, kRulerCaret = 7, kAddress = 8, kMarginBack = 9, kSelectionText = 10, kRulerBack = 11,
        kControlChars = 12, kCaretLine = 13, kAddressHover = 14, kBraceMatch = 15, kBackground = 18
    };

    // Address kinds of SetAddressKinds (EdCtl_SetMetric kind 7).
    enum AddressKind { kMail = 1, kHttp = 2, kHttps = 4, kFtp = 8 };
    // The indicator that marks them: a container indicator QScintilla leaves alone.
    static constexpr int kAddressIndicator = 20;

    // One colouring rule, stored as EdCtl_AddEmphasis received it, for the
    // lexer that paints them. begin and end are code page 932 bytes; end is
    // absent for a word rule. The values in use: kind 1 a reserved word,
    // 3 a range within a line, 4 a range over lines; colour a Windows colour
    // value; extra 0x0100000A for reserved words (whole words, no case), else
    // 0; level the nesting level the rule lives on; flags 2 on the tag rule.
    struct EmphasisRule {
        std::string begin;
        std::optional<std::string> end;
        int kind = 0;
        unsigned colour = 0;
        int extra = 0;
        int level = 0;
        int flags = 0;
    };

    explicit EditorControl(QWidget* parent = nullptr);
    ~EditorControl() override;

    // Text, as code page 932 bytes. Setting the text is a load: it empties
    // the undo history. Every byte survives a set and a get (bytes that are
    // not code page 932, NUL included, travel as U+F700 + byte).
    void SetCp932Text(std::string_view text);
    std::string Cp932Text() const;
    std::size_t Cp932Length() const { return Idx().Cp932Size(); }
    void ReplaceSelectionCp932(std::string_view text); // one undo step; the caret ends after the new text
    // The same text as the editor holds it: UTF-8, raw bytes as U+F700 + byte.
    // A page in another code than code page 932 is loaded and saved this way,
    // so that characters the code page lacks stay themselves.
    void SetUtf8Text(std::string_view utf8);
    std::string Utf8Text() const;
    void ReplaceSelectionUtf8(std::string_view utf8);
    std::optional<std::string> SelectedCp932() const;  // none when nothing is selected

    // Offsets are 0-based code page 932 byte offsets. An offset past the end
    // goes to the end; one inside a character (the trail byte of a double-byte
    // character, the middle of a "&#N;") goes before that character. Every
    // byte boundary outside characters maps exactly, the one between CR and
    // LF included, so a search hit on either byte selects just that byte.
    long PositionFromOffset(std::size_t offset) const;
    std::size_t OffsetFromPosition(long position) const;
    std::size_t LineLengthCp932(int line) const;  // 0-based line, without its line end; 0 out of range
    std::string LineCp932(int line) const;        // 0-based line, without its line end; "" out of range
    const OffsetIndex& Index() const { return Idx(); }

    void SetBookmark(int line, bool on); // 0-based lines
    bool HasBookmark(int line) const;

    void SetElementColour(int element, unsigned colour);
    unsigned ElementColour(int element) const;
    // A face no installed font has (the stored default "ＭＳ ゴシック") gives
    // Noto Sans Mono CJK JP, or the system's fixed font when that is missing.
    void SetEditorFont(const QString& face, int pointSize);
    static constexpr const char* kFallbackFace = "Noto Sans Mono CJK JP";
    // The family SetEditorFont shows `face` in; empty for the system's fixed font.
    static QString FamilyFor(const QString& face);
    QFont EditorFont() const { return font_; }
    QString RequestedFace() const { return requestedFace_; }
    void SetRulerVisible(bool on);
    bool RulerVisible() const;
    void SetLineNumberWidth(int pixels); // 0 hides the line numbers
    bool LineNumbersVisible() const { return lineNumberWidth_ > 0; }
    void SetWrapAtEdge(bool on);
    bool WrapsAtEdge() const;

    // Clickable addresses: the kinds (AddressKind bits) are marked with an
    // indicator on the visible lines, rescanned after changes and scrolling.
    void SetAddressKinds(int kinds);
    int AddressKinds() const { return addressKinds_; }
    void RescanAddresses();
    std::optional<QUrl> AddressAt(long position) const; // the address marked there, mail as mailto:
    bool OpenAddressAt(long position);
    using AddressOpener = std::function<void(const QUrl&)>;
    // QDesktopServices::openUrl unless replaced; returns the one it replaces.
    static AddressOpener SetAddressOpener(AddressOpener opener);

    void ClearEmphasis();
    void AddEmphasis(EmphasisRule rule);
    const std::vector<EmphasisRule>& EmphasisRules() const { return emphasis_; }

    // Called on each key press before the editor acts on it (Tab and Enter
    // included); true consumes the key.
    using KeyHandler = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    void SetKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }

    // Local files dropped on the text. Asked with drop false while they are
    // dragged over it (true: the editor takes them), and with drop true when
    // they are dropped, the caret already at the drop point. Files it does
    // not take go on to the window below, which opens them as pages.
    using FileDropHandler = std::function<bool(const QStringList& files, bool drop)>;
    void SetFileDropHandler(FileDropHandler handler) { fileDropHandler_ = std::move(handler); }

    // The font dialog, replaceable so that tests need no modal dialog.
    using FontChooser = std::function<std::optional<QFont>(QWidget* parent, const QFont& current)>;
    static FontChooser SetFontChooser(FontChooser chooser); // returns the one it replaces
    // Face (code page 932) and size of the chosen font; -1 when cancelled.
    int ChooseFont(std::string& faceCp932);

    // Commands that change the text report one change notification each.
    void UndoEdit();
    void RedoEdit();
    void CutEdit();
    void PasteEdit();

    // A borrowed copy of one line, kept until the next call (EdCtl_GetLineText).
    const char* BorrowLine(int line);

signals:
    void parentNotify(int message);
    void emphasisChanged(); // the colouring rules changed
    void lookChanged();     // font or colours changed (all styles were reset to the default style)
    void caretMoved();
    // A text was loaded as a new Scintilla document, which has Scintilla's
    // default representations of characters.
    void documentReplaced();

protected:
    bool event(QEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // SetUtf8Text by appending: the text in, no undo step, change reports only for a screen reader.
    void AppendIntoScintilla(std::string_view utf8);
    class ScintillaSource;
    class ChangeBatch;
    friend class Ruler;
    friend class EditorAccessible;

    void OnModified(int position, int type, const char* text, int length, int linesAdded, int line, int, int,
                    int, int);
    // The index as of the current text: an edit seen only from its "before"
    // notification is brought in first.
    const OffsetIndex& Idx() const;
    void ApplyPendingEdit() const;
    void OnUpdateUi(int updated);
    // The ruler follows the caret and the scroll; caretMoved when the caret
    // is elsewhere than at the last report.
    void ReportCaret();
    void ApplyLook();
    void UpdateLineNumberWidth();
    void PlaceRuler();
    // UTF-8 bytes [start, end) of the text, valid until the next call or edit.
    std::string_view Utf8Range(long start, long end) const;
    int CaretColumnCp932() const;
    bool TakesFiles(const QMimeData* data, bool drop) const;

    // One insertion or deletion the index has not taken in yet: inside a
    // batch the editor reports each edit before it happens (see ChangeBatch),
    // and the text after it is there by the next notification, query or the
    // end of the batch.
    struct PendingEdit {
        std::size_t position;
        std::size_t inserted; // 0 for a deletion
        std::size_t linesBefore;
    };
    mutable OffsetIndex index_;
    mutable std::optional<PendingEdit> pending_;
    mutable bool linesChanged_ = false;
    std::unique_ptr<OffsetIndex::TextSource> source_; // a ScintillaSource
    int batchDepth_ = 0;
    long batchEventMask_ = 0;
    bool changedInBatch_ = false;
    bool loading_ = false;
    bool addressesDirty_ = true;
    std::array<unsigned, kElementCount> colours_{};
    QFont font_;
    QString requestedFace_;
    int lineNumberWidth_ = 0;
    int addressKinds_ = 0;
    Ruler* ruler_ = nullptr;
    SoonCall* caretReport_ = nullptr; // ReportCaret after input, ahead of the repaint
    long reportedCaret_ = -1;
    std::vector<EmphasisRule> emphasis_;
    KeyHandler keyHandler_;
    FileDropHandler fileDropHandler_;
    std::string borrowedLine_;
    mutable std::string rangeCopy_; // backs a Utf8Range answer that spans the buffer's gap
};
