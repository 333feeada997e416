/*
 * Shows a page's check messages in a Scintilla editor: a margin marker on each message's line and
 * a squiggly underline starting at its column, both coloured by level. Install sets the shapes and
 * colours and adds the markers to the bookmark margin. Show clears earlier marks, then turns each
 * message's line and code page 932 column into an editor position through PositionOf. GoTo moves
 * the caret to such a place and focuses the editor.
 */
#include "check/ui/CheckMarks.h"

#include "editor/ui/EditorControl.h"

#include <algorithm>

namespace checkmarks {

namespace {

constexpr int kMarginOfMarks = 1; // the bookmark margin
// An underline stops this many positions after its start even when the tag or word goes on.
constexpr long kLongestUnderline = 200;

struct Look {
    int marker, indicator;
    // For example, 0x0090F0 is red 240, green 144, blue 0.
    unsigned colour; // Windows colour value: red + green * 256 + blue * 65536
};

Look LookOf(htmlcheck::Level level)
{
    switch (level) {
    case htmlcheck::Level::Error:
        return {kErrorMarker, kErrorIndicator, 0x0000E0};
    case htmlcheck::Level::Warning:
        return {kWarningMarker, kWarningIndicator, 0x0090F0};
    default:
        return {kInfoMarker, kInfoIndicator, 0xD07000};
    }
}

// How far the underline at `start` reaches: a whole tag when it begins with
// "<", else up to the next blank, at least one character, within the line.
long UnderlineEnd(const EditorControl& e, long start, long lineEnd)
{
    const long limit = std::min(lineEnd, start + kLongestUnderline);
    // Each character is fetched through SCI_GETCHARAT, and the scan is bounded by `limit`, so one
    // call costs at most 200 fetches.
    const int first = static_cast<int>(e.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, start));
    long end = start;
    if (first == '<') {
        while (end < limit && e.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, end) != '>') ++end;
        // The '>' itself is included when it was found before the limit. Otherwise the underline
        // ends at the limit.
        if (end < limit) ++end;
    } else {
        while (end < limit) {
            const int c = static_cast<int>(e.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, end));
            // A word ends at a blank or at the next tag's '<'.
            if (c == ' ' || c == '\t' || c == '<') break;
            ++end;
        }
    }
    // When nothing was covered, as when the column falls on a blank, one whole character is taken.
    // SCI_POSITIONAFTER keeps a multibyte character from being split. At the line end the range
    // stays empty.
    if (end == start && start < lineEnd)
        end = e.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, start);
    return end;
}

} // namespace

void Install(EditorControl& e)
{
    for (htmlcheck::Level level : {htmlcheck::Level::Error, htmlcheck::Level::Warning, htmlcheck::Level::Info}) {
        const Look look = LookOf(level);
        e.SendScintilla(QsciScintillaBase::SCI_MARKERDEFINE, look.marker,
                        level == htmlcheck::Level::Info ? QsciScintillaBase::SC_MARK_SMALLRECT
                                                        : QsciScintillaBase::SC_MARK_CIRCLE);
        e.SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, look.marker, static_cast<long>(look.colour));
        e.SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, look.marker, static_cast<long>(look.colour));
        e.SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, look.indicator, QsciScintillaBase::INDIC_SQUIGGLE);
        e.SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, look.indicator, static_cast<long>(look.colour));
    }
    // The existing mask is kept so the margin still shows its bookmarks alongside the three check
    // markers.
    const long mask = e.SendScintilla(QsciScintillaBase::SCI_GETMARGINMASKN, kMarginOfMarks);
    e.SendScintilla(QsciScintillaBase::SCI_SETMARGINMASKN, kMarginOfMarks,
                    mask | (1L << kErrorMarker) | (1L << kWarningMarker) | (1L << kInfoMarker));
}

void Clear(EditorControl& e)
{
    for (int marker : {kErrorMarker, kWarningMarker, kInfoMarker})
        e.SendScintilla(QsciScintillaBase::SCI_MARKERDELETEALL, marker);
    // Clearing acts on the current indicator, so each one is made current and cleared over the
    // whole document.
    const long length = e.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (int indicator : {kErrorIndicator, kWarningIndicator, kInfoIndicator}) {
        e.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
        e.SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, length);
    }
}

void Show(EditorControl& e, const std::vector<htmlcheck::Message>& messages)
{
    Clear(e);
    const int lines = static_cast<int>(e.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    for (const htmlcheck::Message& m : messages) {
        // A message whose line lies outside the document gets neither marker nor underline.
        if (m.line < 1 || m.line > lines) continue;
        const Look look = LookOf(m.level);
        e.SendScintilla(QsciScintillaBase::SCI_MARKERADD, m.line - 1, look.marker);
        const long start = PositionOf(e, m.line, m.column);
        const long lineEnd = e.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, m.line - 1);
        const long end = UnderlineEnd(e, start, lineEnd);
        // An empty range, at a line's end, leaves the marker without an underline.
        if (end <= start) continue;
        e.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, look.indicator);
        e.SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, start, end - start);
    }
}

long PositionOf(const EditorControl& e, int line, int column)
{
    const OffsetIndex& index = e.Index();
    if (line < 1) line = 1;
    // A line past the last one maps to the end of the document.
    if (static_cast<std::size_t>(line) > index.LineCount()) return static_cast<long>(index.Utf8Size());
    const auto l = static_cast<std::size_t>(line - 1);
    // Column 1 is offset 0. The offset is clamped to the line's code page 932 content length, so
    // column 5 on a 3-byte line gives 3.
    const std::size_t within = std::min(static_cast<std::size_t>(std::max(column, 1) - 1), index.Cp932ContentLength(l));
    // The editor control turns the code page 932 offset into its own position.
    return e.PositionFromOffset(index.Cp932LineStart(l) + within);
}

void GoTo(EditorControl& e, int line, int column)
{
    const long position = PositionOf(e, line, column);
    e.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position);
    e.SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    // Focus moves to the editor so the caret shows and typing resumes there.
    e.setFocus();
}

} // namespace checkmarks
