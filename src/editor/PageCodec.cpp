#include "editor/PageCodec.h"

#include "editor/JisCodec.h"
#include "editor/PageText.h"
#include "base/RunBeside.h"
#include "base/TextCodec.h"

#include <algorithm>
#include <vector>

namespace {

int CodeOf(KanjiSource source, int fallback)
{
    switch (source) {
    case KanjiSource::Ascii: return fallback;
    case KanjiSource::Cp932: return kCodeSjis;
    case KanjiSource::Euc: return kCodeEuc;
    case KanjiSource::Jis: return kCodeJis;
    case KanjiSource::Utf8: return kCodeUnicode;
    }
    return fallback;
}

constexpr std::string_view kBom = "\xef\xbb\xbf";

// Where each line of a page file starts, the line ends read as the editor
// reads them (CR LF, CR, LF); a BOM stays before the first line. For a JIS
// page, `asciiAt` tells whether the page is in ASCII mode there: only there
// may a line written afresh (which starts and ends in ASCII mode) meet the
// file's own bytes.
struct FileLines {
    std::vector<std::size_t> start;
    std::vector<bool> asciiAt;
};

FileLines LinesOf(std::string_view bytes, std::size_t bomLength, bool jis)
{
    FileLines lines;
    lines.start.push_back(bomLength);
    if (jis) lines.asciiAt.push_back(true);
    bool ascii = true;
    for (std::size_t i = bomLength; i < bytes.size();) {
        const char c = bytes[i];
        if (jis && c == '\x1b') {
            const std::size_t n = jiscodec::EscapeLength(bytes, i);
            if (n > 0) {
                ascii = jiscodec::IsAsciiShift(bytes.substr(i, n));
                i += n;
                continue;
            }
        }
        ++i;
        if (c != '\r' && c != '\n') continue;
        if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
        if (jis) lines.asciiAt.push_back(ascii);
        lines.start.push_back(i);
    }
    return lines;
}

} // namespace

namespace {

// Whether every line end is CR LF already, so the text is the editor's
// form as it stands; memchr runs are far cheaper than rebuilding 10 MB.
bool OnlyCrLf(std::string_view s)
{
    for (std::size_t i = s.find('\n'); i != std::string_view::npos; i = s.find('\n', i + 1))
        if (i == 0 || s[i - 1] != '\r') return false;
    for (std::size_t i = s.find('\r'); i != std::string_view::npos; i = s.find('\r', i + 1))
        if (i + 1 >= s.size() || s[i + 1] != '\n') return false;
    return true;
}

// Decodes a large page in a code without shift states in two halves at
// once (runbeside::HalvesCut): each half decodes as it does within the
// whole (UTF-8's decoding takes each sequence on its own). Each half
// answers OnlyCrLf too; the second starts right after an LF, so its answer
// is the whole's for its part; and each counts its own stray bytes, which
// no line end splits.
// False, with nothing done, for a page that is not split this way: the
// caller then decodes it in one piece. That includes a UTF-8 second half
// that starts with the byte-order mark's bytes, which a decoding of its own
// would take for its mark and drop; in the whole they are a character.
bool DecodeInHalves(const CKanjiConverter& converter, KanjiSource source, std::string_view bytes, std::string& out,
                    bool& crLf, std::size_t& strays)
{
    if (source != KanjiSource::Cp932 && source != KanjiSource::Ascii && source != KanjiSource::Euc
        && source != KanjiSource::Utf8)
        return false;
    const std::size_t cut = runbeside::HalvesCut(bytes);
    if (cut == 0 || (source == KanjiSource::Utf8 && bytes.substr(cut, kBom.size()) == kBom)) return false;
    std::string tail;
    bool tailCrLf = false;
    std::size_t tailStrays = 0;
    runbeside::Run(
        bytes.size(),
        [&] {
            tail = converter.DecodeToUtf8(source, bytes.substr(cut));
            tailCrLf = OnlyCrLf(tail);
            tailStrays = CountStrayBytes(tail);
        },
        [&] {
            out = converter.DecodeToUtf8(source, bytes.substr(0, cut));
            crLf = OnlyCrLf(out);
            strays = CountStrayBytes(out);
        });
    out += tail;
    crLf = crLf && tailCrLf;
    strays += tailStrays;
    return true;
}

} // namespace

std::size_t CountStrayBytes(std::string_view utf8)
{
    // U+F700..U+F7FF are EF 9C 80 .. EF 9F BF.
    std::size_t n = 0;
    for (std::size_t i = utf8.find('\xEF'); i != std::string_view::npos; i = utf8.find('\xEF', i + 1)) {
        const unsigned char b = static_cast<unsigned char>(i + 1 < utf8.size() ? utf8[i + 1] : 0);
        if (b >= 0x9C && b <= 0x9F && i + 2 < utf8.size()) ++n;
    }
    return n;
}

int EffectiveSaveCode(int code, int nkfState)
{
    if (code < kCodeSjis || code > kCodeUnicode || nkfState == kNkfMissing) return kCodeSjis;
    if (code == kCodeUnicode && nkfState != kNkfFull) return kCodeSjis;
    return code;
}

DecodedPage DecodePage(std::string_view bytes, const PageFormat& fallback, int nkfState)
{
    DecodedPage page;
    const CKanjiConverter converter(nkfState);
    const KanjiSource source = nkfState == kNkfMissing ? KanjiSource::Cp932 : CKanjiConverter::DetectSourceCode(bytes);
    page.source = source;
    page.format.charaCode = CodeOf(source, fallback.charaCode);
    page.format.lineBreak = pagetext::DetectLineBreak(bytes, fallback.lineBreak);
    page.format.bom = source == KanjiSource::Utf8 && bytes.substr(0, kBom.size()) == kBom;
    bool kana = false;
    std::string decoded;
    bool crLf = false;
    if (!DecodeInHalves(converter, source, bytes, decoded, crLf, page.strays)) {
        decoded = converter.DecodeToUtf8(source, bytes, &kana);
        crLf = OnlyCrLf(decoded);
        page.strays = CountStrayBytes(decoded);
    }
    page.utf8 = crLf ? std::move(decoded) : pagetext::ToEditorLines(decoded);
    page.format.jisKanaShift = kana;
    return page;
}

std::string EncodePage(std::string_view utf8, const PageFormat& format, int nkfState)
{
    const int code = EffectiveSaveCode(format.charaCode, nkfState);
    std::string bytes = CKanjiConverter(nkfState).ConvertUnicode(code, utf8, format.jisKanaShift);
    ReplaceLineBreaks(bytes, format.lineBreak);
    if (code == kCodeUnicode && format.bom) bytes.insert(0, kBom);
    return bytes;
}

std::string EncodePage(std::string_view utf8, const PageFormat& format, int nkfState, const PageOrigin& origin)
{
    if (!(format == origin.format) || EffectiveSaveCode(format.charaCode, nkfState) != format.charaCode
        || origin.bytes.empty())
        return EncodePage(utf8, format, nkfState);
    const std::string_view old = origin.utf8;
    if (utf8 == old) return origin.bytes;
    // The lines wholly inside the common start and the common end keep their
    // bytes. Every line end of the origin's text is CR LF.
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(old.begin(), old.end(), utf8.begin(), utf8.end()).first - old.begin());
    const std::size_t limit = std::min(old.size(), utf8.size()) - common;
    std::size_t tail = 0;
    while (tail < limit && old[old.size() - 1 - tail] == utf8[utf8.size() - 1 - tail]) ++tail;
    const std::size_t headEnd = common == 0 ? 0 : old.rfind('\n', common - 1) + 1; // npos + 1 is 0
    // The kept end starts at a line start inside the common end; the last
    // line counts even when its text is empty (its bytes may be escapes).
    std::size_t tailStart = old.size() - tail;
    bool keepTail = true;
    if (tailStart > 0 && old[tailStart - 1] != '\n') {
        const std::size_t next = old.find('\n', tailStart);
        keepTail = next != std::string_view::npos;
        tailStart = keepTail ? next + 1 : old.size();
    }
    const std::size_t bom = format.bom && origin.bytes.compare(0, kBom.size(), kBom) == 0 ? kBom.size() : 0;
    const bool jis = format.charaCode == kCodeJis;
    const FileLines lines = LinesOf(origin.bytes, bom, jis);
    std::size_t headLines = static_cast<std::size_t>(std::count(old.begin(), old.begin() + headEnd, '\n'));
    const std::size_t lastLine = lines.start.size() - 1;
    std::size_t tailLine =
        keepTail ? static_cast<std::size_t>(std::count(old.begin(), old.begin() + tailStart, '\n')) : lastLine + 1;
    std::size_t newTailStart = keepTail ? utf8.size() - (old.size() - tailStart) : utf8.size();
    std::size_t newHeadEnd = headEnd;
    if (jis) {
        while (headLines > 0 && !lines.asciiAt[headLines]) {
            --headLines;
            newHeadEnd = headLines == 0 ? 0 : utf8.rfind('\n', newHeadEnd - 2) + 1;
        }
        while (tailLine <= lastLine && !lines.asciiAt[tailLine]) {
            ++tailLine;
            const std::size_t next = utf8.find('\n', newTailStart);
            newTailStart = next == std::string_view::npos ? utf8.size() : next + 1;
        }
        if (tailLine > lastLine) newTailStart = utf8.size();
    }
    PageFormat middleFormat = format;
    middleFormat.bom = false;
    std::string out(origin.bytes, 0, lines.start[headLines]);
    out += EncodePage(utf8.substr(newHeadEnd, newTailStart - newHeadEnd), middleFormat, nkfState);
    if (tailLine <= lastLine) out.append(origin.bytes, lines.start[tailLine]);
    return out;
}
