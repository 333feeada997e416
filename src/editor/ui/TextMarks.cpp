#include "editor/ui/TextMarks.h"

#include "base/TextCodec.h"

#include <Qsci/qsciscintilla.h>

#include <cstdio>

namespace {

constexpr int kFullWidthSpaceIndicator = 21; // a container indicator beside the addresses' 20
constexpr char kFullWidthSpace[] = "\xe3\x80\x80";

} // namespace

TextMarks::TextMarks(QsciScintilla& editor) : QObject(&editor), editor_(editor)
{
    setObjectName(QStringLiteral("TextMarks"));
    ShowStrayBytes();
    editor_.SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, kFullWidthSpaceIndicator, QsciScintillaBase::INDIC_BOX);
    editor_.SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, kFullWidthSpaceIndicator, 0xC0C0C0);
    connect(&editor_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { MarkVisibleLines(); });
}

void TextMarks::ShowStrayBytes()
{
    // Scintilla draws a representation as its text in a box: each stray
    // byte shows as "\xNN" and keeps its one character of width in the text.
    for (int b = 0; b < 256; ++b) {
        const char32_t c = textcodec::kRawBytePlane + static_cast<char32_t>(b);
        const char utf8[4] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (c & 0x3F)), '\0'};
        char shown[8];
        std::snprintf(shown, sizeof shown, "\\x%02X", b);
        editor_.SendScintilla(QsciScintillaBase::SCI_SETREPRESENTATION, utf8, shown);
    }
}

TextMarks* TextMarks::Of(QsciScintilla& editor)
{
    if (auto* marks = editor.findChild<TextMarks*>(QStringLiteral("TextMarks"), Qt::FindDirectChildrenOnly)) return marks;
    return new TextMarks(editor);
}

void TextMarks::ShowFullWidthSpaces(bool on)
{
    fullWidthSpaces_ = on;
    editor_.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kFullWidthSpaceIndicator);
    editor_.SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0,
                          editor_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    MarkVisibleLines();
}

// Only the lines on screen are marked, again at each update: a 10 MB page
// is never searched as a whole.
void TextMarks::MarkVisibleLines()
{
    if (!fullWidthSpaces_) return;
    const long first = editor_.SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                             editor_.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    const long last = first + editor_.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN) + 1;
    const long start = editor_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, first);
    long end = editor_.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, last);
    if (end < start) end = editor_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (end <= start) return;
    QByteArray buffer(static_cast<int>(end - start) + 1, '\0');
    editor_.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, buffer.data());
    editor_.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kFullWidthSpaceIndicator);
    editor_.SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, start, end - start);
    const QByteArray needle(kFullWidthSpace);
    // Alternate values keep two spaces side by side in two boxes.
    int value = 1;
    for (int i = buffer.indexOf(needle); i >= 0 && i < end - start; i = buffer.indexOf(needle, i + 3)) {
        editor_.SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE, value);
        editor_.SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, start + i, 3);
        value = 3 - value;
    }
}
