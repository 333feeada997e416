#include "editor/ui/EditorControl.h"

#include "base/Ascii.h"
#include "base/RunBeside.h"
#include "base/TextCodec.h"
#include "base/ui/SoonCall.h"
#include "editor/ui/DocumentLoader.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorAccessible.h"
#include "editor/ui/EditorChangeBatch.h"
#include "editor/ui/EmphasisLexer.h"
#include "editor/ui/Ruler.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int kBookmarkMarker = 1;
constexpr int kBookmarkMargin = 1;

// Windows colour values of the stored defaults (background ffffff, text
// 000000, caret ff0000, other elements 00cc99, attributes e800e8), so that an
// editor looks right before its settings arrive.
constexpr unsigned RGBValue(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
constexpr std::array<unsigned, EditorControl::kElementCount> kDefaultColours = {
    RGBValue(0x00, 0xcc, 0x99), RGBValue(0x00, 0xcc, 0x99), RGBValue(0x00, 0xcc, 0x99), RGBValue(0xff, 0x00, 0x00),
    RGBValue(0x00, 0xcc, 0x99), RGBValue(0x00, 0xcc, 0x99), RGBValue(0x00, 0x00, 0x00), RGBValue(0x00, 0xcc, 0x99),
    RGBValue(0x00, 0xcc, 0x99), RGBValue(0xff, 0xff, 0xff), RGBValue(0x00, 0x00, 0x00), RGBValue(0xff, 0xff, 0xff),
    RGBValue(0x00, 0x00, 0x00), RGBValue(0x00, 0xcc, 0x99), RGBValue(0xe8, 0x00, 0xe8), RGBValue(0xe8, 0x00, 0xe8),
    RGBValue(0x00, 0x00, 0x00), RGBValue(0x00, 0x00, 0x00), RGBValue(0xff, 0xff, 0xff)};

EditorControl::FontChooser& Chooser()
{
    static EditorControl::FontChooser chooser = [](QWidget* parent, const QFont& current) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, current, parent);
        if (!ok) return std::nullopt;
        return chosen;
    };
    return chooser;
}

} // namespace

// The editor's text after an edit, for OffsetIndex::Update.
class EditorControl::ScintillaSource : public OffsetIndex::TextSource {
public:
    explicit ScintillaSource(const EditorControl& e) : e_(e) {}
    std::size_t Length() const override { return static_cast<std::size_t>(e_.SendScintilla(SCI_GETLENGTH)); }
    std::size_t LineCount() const override { return static_cast<std::size_t>(e_.SendScintilla(SCI_GETLINECOUNT)); }
    std::size_t LineOf(std::size_t pos) const override
    {
        return static_cast<std::size_t>(e_.SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)));
    }
    std::size_t LineStart(std::size_t line) const override
    {
        return static_cast<std::size_t>(e_.SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    }
    std::string_view Range(std::size_t start, std::size_t end) const override
    {
        return e_.Utf8Range(static_cast<long>(start), static_cast<long>(end));
    }

private:
    const EditorControl& e_;
};

EditorControl::EditorControl(QWidget* parent)
    : QsciScintilla(parent), source_(std::make_unique<ScintillaSource>(*this)), colours_(kDefaultColours)
{
    setUtf8(true);
    setEolMode(EolWindows);
    SendScintilla(SCI_SETLINEENDTYPESALLOWED, SC_LINE_END_TYPE_DEFAULT);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    setMarginType(0, NumberMargin);
    setMarginWidth(0, 0);
    setMarginType(kBookmarkMargin, SymbolMargin);
    setMarginWidth(kBookmarkMargin, 14);
    setMarginMarkerMask(kBookmarkMargin, 1 << kBookmarkMarker);
    setMarginWidth(2, 0);
    SendScintilla(SCI_MARKERDEFINE, kBookmarkMarker, SC_MARK_BOOKMARK);

    SendScintilla(SCI_INDICSETSTYLE, kAddressIndicator, INDIC_PLAIN);
    SendScintilla(SCI_INDICSETHOVERSTYLE, kAddressIndicator, INDIC_FULLBOX);
    SendScintilla(SCI_SETCARETLINEVISIBLE, 1);
    SendScintilla(SCI_SETCARETLINEFRAME, 1);

    // Our own accessible object, so that no caret move costs a count of the
    // text while no screen reader listens.
    EditorAccessible::Install();

    ruler_ = new Ruler(this);
    ruler_->hide();
    // Scintilla reports a caret move while it paints, too late for the
    // ruler and the status bar to join that repaint: after input the report
    // goes out first (after the preview refresh the same input posted).
    caretReport_ = new SoonCall([this] { ReportCaret(); }, this);

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &EditorControl::OnModified);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &EditorControl::OnUpdateUi);
    connect(this, &QsciScintillaBase::SCN_INDICATORRELEASE, this, [this](int position, int) {
        if (SendScintilla(SCI_INDICATORVALUEAT, kAddressIndicator, position) != 0) OpenAddressAt(position);
    });

    // The colouring rules are painted by this lexer; it follows AddEmphasis,
    // ClearEmphasis and every look change through the signals below.
    EmphasisLexer::Install(*this);
    SetEditorFont(QString(), 11);
}

EditorControl::~EditorControl() = default;

// --- text ------------------------------------------------------------------

void EditorControl::SetCp932Text(std::string_view text)
{
    SetUtf8Text(textcodec::Cp932ToUtf8(text));
}

void EditorControl::SetUtf8Text(std::string_view utf8)
{
    // The offset index is built beside the making of Scintilla's document:
    // both only read `utf8`, and the index is asked nothing before both are
    // done. A screen reader follows the text through the change reports of
    // an append, which a document swap does not give.
    OffsetIndex fresh;
    if (EditorAccessible::Listening()) {
        runbeside::Run(utf8.size(), [&fresh, utf8] { fresh.Build(utf8); }, [this, utf8] { AppendIntoScintilla(utf8); });
    } else {
        DocumentLoader loader(*this);
        bool filled = false;
        runbeside::Run(utf8.size(), [&loader, &filled, utf8] { filled = loader.Fill(utf8); },
                       [&fresh, utf8] { fresh.Build(utf8); });
        if (filled) {
            loader.ShowIn(*this);
            emit documentReplaced();
            SendScintilla(SCI_GOTOPOS, 0);
        } else {
            AppendIntoScintilla(utf8);
        }
    }
    index_ = std::move(fresh);
    pending_.reset(); // an edit before the load is gone with the old text
    UpdateLineNumberWidth();
    addressesDirty_ = true;
    emit parentNotify(edctl::kMsgTextChanged);
}

void EditorControl::AppendIntoScintilla(std::string_view utf8)
{
    loading_ = true;
    // A load is no edit the user could undo, and recording 10 MB of undo
    // history would double the time a large page takes to open.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    // Nobody but a screen reader needs the load's change reports, and
    // QScintilla would copy the whole text twice for each (once as UTF-16
    // for its accessibility event).
    const long mask = SendScintilla(SCI_GETMODEVENTMASK);
    if (!EditorAccessible::Listening()) SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    SendScintilla(SCI_CLEARALL);
    // Room for the whole text at once: appending 10 MB into a buffer that
    // grows step by step copies it several times over.
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(utf8.size() + 1));
    // SCI_SETTEXT would stop at the first NUL; appending with a length keeps every byte.
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0);
    loading_ = false;
}

std::string EditorControl::Cp932Text() const
{
    return textcodec::Utf8ToCp932(Utf8Range(0, SendScintilla(SCI_GETLENGTH)));
}

std::string EditorControl::Utf8Text() const
{
    return std::string(Utf8Range(0, SendScintilla(SCI_GETLENGTH)));
}

void EditorControl::ReplaceSelectionCp932(std::string_view text)
{
    ReplaceSelectionUtf8(textcodec::Cp932ToUtf8(text));
}

void EditorControl::ReplaceSelectionUtf8(std::string_view utf8)
{
    ChangeBatch batch(*this);
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_TARGETFROMSELECTION);
    // SCI_REPLACESEL stops at a NUL; the target form takes a length.
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(utf8.size()), utf8.data());
    SendScintilla(SCI_ENDUNDOACTION);
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start + static_cast<long>(utf8.size())));
    SendScintilla(SCI_SCROLLCARET);
}

std::optional<std::string> EditorControl::SelectedCp932() const
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    if (start == end) return std::nullopt;
    return textcodec::Utf8ToCp932(Utf8Range(start, end));
}

std::string_view EditorControl::Utf8Range(long start, long end) const
{
    if (end <= start) return {};
    const long gap = SendScintilla(SCI_GETGAPPOSITION);
    if (start < gap && gap < end) {
        // Asking for a pointer here would move the buffer's gap, megabytes
        // of memory on a large page; copying the short range is cheaper.
        rangeCopy_.resize(static_cast<std::size_t>(end - start) + 1);
        SendScintilla(SCI_GETTEXTRANGE, start, end, rangeCopy_.data());
        return std::string_view(rangeCopy_.data(), static_cast<std::size_t>(end - start));
    }
    const auto* p = reinterpret_cast<const char*>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return p ? std::string_view(p, static_cast<std::size_t>(end - start)) : std::string_view();
}

// --- offsets -----------------------------------------------------------------

long EditorControl::PositionFromOffset(std::size_t offset) const
{
    offset = std::min(offset, Idx().Cp932Size());
    const std::size_t line = Idx().LineOfCp932(offset);
    const std::size_t within = offset - Idx().Cp932LineStart(line);
    const std::size_t lineStart = Idx().Utf8LineStart(line);
    const std::size_t contentEnd = Idx().Utf8LineStart(line + 1) - Idx().LineEndLength(line);
    const std::size_t contentLength = Idx().Cp932ContentLength(line);
    if (within >= contentLength) return static_cast<long>(contentEnd + (within - contentLength)); // line ends are ASCII
    const std::string_view text = Utf8Range(static_cast<long>(lineStart), static_cast<long>(contentEnd));
    return static_cast<long>(lineStart + OffsetIndex::Utf8PrefixFor(text, within));
}

std::size_t EditorControl::OffsetFromPosition(long position) const
{
    const std::size_t pos = std::min(static_cast<std::size_t>(std::max(0L, position)), Idx().Utf8Size());
    const std::size_t line = Idx().LineOfUtf8(pos);
    const std::size_t lineStart = Idx().Utf8LineStart(line);
    return Idx().Cp932LineStart(line)
           + OffsetIndex::Cp932Length(Utf8Range(static_cast<long>(lineStart), static_cast<long>(pos)));
}

std::size_t EditorControl::LineLengthCp932(int line) const
{
    if (line < 0 || static_cast<std::size_t>(line) >= Idx().LineCount()) return 0;
    return Idx().Cp932ContentLength(static_cast<std::size_t>(line));
}

std::string EditorControl::LineCp932(int line) const
{
    if (line < 0 || static_cast<std::size_t>(line) >= Idx().LineCount()) return {};
    const auto l = static_cast<std::size_t>(line);
    const std::size_t start = Idx().Utf8LineStart(l);
    const std::size_t end = Idx().Utf8LineStart(l + 1) - Idx().LineEndLength(l);
    return textcodec::Utf8ToCp932(Utf8Range(static_cast<long>(start), static_cast<long>(end)));
}

const char* EditorControl::BorrowLine(int line)
{
    borrowedLine_ = LineCp932(line);
    return borrowedLine_.c_str();
}

int EditorControl::CaretColumnCp932() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const std::size_t offset = OffsetFromPosition(caret);
    return static_cast<int>(offset - Idx().Cp932LineStart(Idx().LineOfCp932(offset)));
}

// --- bookmarks -----------------------------------------------------------------

void EditorControl::SetBookmark(int line, bool on)
{
    if (line < 0 || line >= lines()) return;
    if (on) {
        if (!HasBookmark(line)) SendScintilla(SCI_MARKERADD, line, kBookmarkMarker);
    } else {
        SendScintilla(SCI_MARKERDELETE, line, kBookmarkMarker);
    }
}

bool EditorControl::HasBookmark(int line) const
{
    if (line < 0 || line >= lines()) return false;
    return (SendScintilla(SCI_MARKERGET, line) & (1 << kBookmarkMarker)) != 0;
}

// --- look ----------------------------------------------------------------------

void EditorControl::SetElementColour(int element, unsigned colour)
{
    if (element < 0 || element >= kElementCount) return;
    colours_[static_cast<std::size_t>(element)] = colour & 0xFFFFFF;
    ApplyLook();
}

unsigned EditorControl::ElementColour(int element) const
{
    return element >= 0 && element < kElementCount ? colours_[static_cast<std::size_t>(element)] : 0;
}

QString EditorControl::FamilyFor(const QString& face)
{
    const QStringList families = QFontDatabase::families();
    if (!face.isEmpty() && families.contains(face, Qt::CaseInsensitive)) return face;
    if (families.contains(kFallbackFace, Qt::CaseInsensitive)) return QString::fromLatin1(kFallbackFace);
    return QString();
}

void EditorControl::SetEditorFont(const QString& face, int pointSize)
{
    requestedFace_ = face;
    const QString family = FamilyFor(face);
    QFont f = family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(family);
    f.setPointSize(pointSize > 0 ? pointSize : 11);
    font_ = f;
    ApplyLook();
}

void EditorControl::ApplyLook()
{
    const auto c = [this](int element) { return static_cast<long>(colours_[static_cast<std::size_t>(element)]); };
    const QByteArray family = font_.family().toUtf8();
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, family.constData());
    SendScintilla(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, static_cast<long>(font_.pointSizeF() * 100));
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, c(kText));
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, c(kBackground));
    SendScintilla(SCI_STYLECLEARALL); // every style starts from the default font and colours
    SendScintilla(SCI_STYLESETFORE, STYLE_LINENUMBER, c(kLineNumbers));
    SendScintilla(SCI_STYLESETBACK, STYLE_LINENUMBER, c(kMarginBack));
    SendScintilla(SCI_STYLESETFORE, STYLE_CONTROLCHAR, c(kControlChars));
    SendScintilla(SCI_STYLESETFORE, STYLE_BRACELIGHT, c(kBraceMatch));
    SendScintilla(SCI_SETCARETFORE, c(kCaret));
    SendScintilla(SCI_SETSELBACK, 1, c(kSelectionBack));
    SendScintilla(SCI_SETSELFORE, 1, c(kSelectionText));
    SendScintilla(SCI_SETWHITESPACEFORE, 1, c(kWhitespaceMarks));
    SendScintilla(SCI_MARKERSETFORE, kBookmarkMarker, c(kBookmark));
    SendScintilla(SCI_MARKERSETBACK, kBookmarkMarker, c(kBookmark));
    SendScintilla(SCI_INDICSETFORE, kAddressIndicator, c(kAddress));
    SendScintilla(SCI_INDICSETHOVERFORE, kAddressIndicator, c(kAddressHover));
    SendScintilla(SCI_SETCARETLINEBACK, c(kCaretLine));
    UpdateLineNumberWidth();
    PlaceRuler();
    ruler_->update();
    emit lookChanged();
}

void EditorControl::SetLineNumberWidth(int pixels)
{
    lineNumberWidth_ = std::max(0, pixels);
    UpdateLineNumberWidth();
    PlaceRuler();
}

void EditorControl::UpdateLineNumberWidth()
{
    if (lineNumberWidth_ == 0) {
        SendScintilla(SCI_SETMARGINWIDTHN, 0, 0L);
        return;
    }
    // Wide enough for the largest line number, never narrower than asked.
    const QByteArray digits(std::max(4, static_cast<int>(QString::number(lines()).size()) + 1), '9');
    const long needed = SendScintilla(SCI_TEXTWIDTH, STYLE_LINENUMBER, digits.constData()) + 4;
    SendScintilla(SCI_SETMARGINWIDTHN, 0, std::max<long>(lineNumberWidth_, needed));
}

void EditorControl::SetRulerVisible(bool on)
{
    ruler_->setVisible(on);
    PlaceRuler();
}

bool EditorControl::RulerVisible() const
{
    return !ruler_->isHidden();
}

void EditorControl::PlaceRuler()
{
    const int height = RulerVisible() ? ruler_->PreferredHeight() : 0;
    setViewportMargins(0, height, 0, 0);
    const QRect area = contentsRect();
    ruler_->setGeometry(area.left(), area.top(), area.width(), height);
}

void EditorControl::SetWrapAtEdge(bool on)
{
    // Japanese text has no blanks to break at, so wrapping goes by character.
    setWrapMode(on ? WrapCharacter : WrapNone);
}

bool EditorControl::WrapsAtEdge() const
{
    return wrapMode() != WrapNone;
}

void EditorControl::resizeEvent(QResizeEvent* e)
{
    QsciScintilla::resizeEvent(e);
    PlaceRuler();
    addressesDirty_ = true;
}

EditorControl::FontChooser EditorControl::SetFontChooser(FontChooser chooser)
{
    return std::exchange(Chooser(), std::move(chooser));
}

int EditorControl::ChooseFont(std::string& faceCp932)
{
    const std::optional<QFont> chosen = Chooser()(this, font_);
    if (!chosen) return -1;
    faceCp932 = textcodec::Utf8ToCp932(chosen->family().toStdString());
    return chosen->pointSize() > 0 ? chosen->pointSize() : static_cast<int>(chosen->pointSizeF() + 0.5);
}

// --- colouring rules ------------------------------------------------------------------

void EditorControl::ClearEmphasis()
{
    emphasis_.clear();
    emit emphasisChanged();
}

void EditorControl::AddEmphasis(EmphasisRule rule)
{
    emphasis_.push_back(std::move(rule));
    emit emphasisChanged();
}

// --- commands and events ----------------------------------------------------------------

void EditorControl::UndoEdit()
{
    ChangeBatch batch(*this);
    undo();
}

void EditorControl::RedoEdit()
{
    ChangeBatch batch(*this);
    redo();
}

void EditorControl::CutEdit()
{
    ChangeBatch batch(*this);
    cut();
}

void EditorControl::PasteEdit()
{
    ChangeBatch batch(*this);
    paste();
}

bool EditorControl::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (tab || enter) {
            if (e->type() == QEvent::ShortcutOverride) {
                // Tab and Enter belong to the editor even where a window shortcut uses them.
                e->accept();
                return true;
            }
            if (tab) { // past the focus chain, which would move on to the next widget
                keyPressEvent(k);
                return true;
            }
        }
    }
    return QsciScintilla::event(e);
}

bool EditorControl::focusNextPrevChild(bool)
{
    return false;
}

void EditorControl::keyPressEvent(QKeyEvent* e)
{
    if (keyHandler_ && keyHandler_(e->key(), e->modifiers())) {
        e->accept();
    } else {
        ChangeBatch batch(*this);
        QsciScintilla::keyPressEvent(e);
    }
    caretReport_->Post();
}

void EditorControl::inputMethodEvent(QInputMethodEvent* e)
{
    {
        ChangeBatch batch(*this);
        QsciScintilla::inputMethodEvent(e);
    }
    caretReport_->Post();
}

void EditorControl::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    emit parentNotify(edctl::kMsgContextMenu);
}

bool EditorControl::TakesFiles(const QMimeData* data, bool drop) const
{
    if (!fileDropHandler_ || !data || !data->hasUrls()) return false;
    QStringList files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return false;
        files << url.toLocalFile();
    }
    return !files.isEmpty() && fileDropHandler_(files, drop);
}

void EditorControl::dragEnterEvent(QDragEnterEvent* e)
{
    if (TakesFiles(e->mimeData(), false)) e->acceptProposedAction();
    else QsciScintilla::dragEnterEvent(e);
}

void EditorControl::dragMoveEvent(QDragMoveEvent* e)
{
    if (TakesFiles(e->mimeData(), false)) e->acceptProposedAction();
    else QsciScintilla::dragMoveEvent(e);
}

void EditorControl::dropEvent(QDropEvent* e)
{
    ChangeBatch batch(*this);
    if (TakesFiles(e->mimeData(), false)) {
        const QPoint at = e->position().toPoint();
        const long position = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
        TakesFiles(e->mimeData(), true);
        e->acceptProposedAction();
        return;
    }
    QsciScintilla::dropEvent(e);
}

void EditorControl::mousePressEvent(QMouseEvent* e)
{
    {
        ChangeBatch batch(*this); // the middle button pastes the X selection
        QsciScintilla::mousePressEvent(e);
    }
    caretReport_->Post();
}

void EditorControl::mouseReleaseEvent(QMouseEvent* e)
{
    ChangeBatch batch(*this);
    QsciScintilla::mouseReleaseEvent(e);
}
