/*
 * Plans and carries out the conversion of page files to another code and line end. Plan decodes a
 * page against the target code, refuses it for stray bytes or for characters the target lacks,
 * rewrites mismatched charset declarations and encodes the result. RunPage wraps Plan with reading
 * the file and writing it atomically, and CollectPages gathers the files to feed it. FindUnheld
 * runs only when WroteReferences sees new "&#" in the output, and locates each character that fell
 * back to a reference.
 */
#include "editor/SiteConvert.h"

#include "base/Paths.h"
#include "base/SafeFile.h"
#include "editor/CharsetDeclaration.h"
#include "base/Cp932.h"
#include "editor/PageText.h"
#include "base/TextCodec.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace siteconvert {
namespace {

const char* CodeName(KanjiSource source, bool bom)
{
    switch (source) {
    case KanjiSource::Ascii: return "ASCII";
    case KanjiSource::Cp932: return "SJIS";
    case KanjiSource::Euc: return "EUC";
    case KanjiSource::Jis: return "JIS";
    case KanjiSource::Utf8: return bom ? "UTF-8-BOM" : "UTF-8";
    }
    // Reached only for a source value the switch does not name.
    return "";
}

std::size_t CountReferences(std::string_view text)
{
    std::size_t n = 0;
    // Stepping two past a hit cannot skip an occurrence, since "&#" cannot overlap itself; "&#&#"
    // counts 2.
    for (std::size_t i = text.find("&#"); i != std::string_view::npos; i = text.find("&#", i + 2)) ++n;
    return n;
}

// Every line end of a page file as `lineBreak`. In each of the four codes a
// CR or LF byte is only ever a line end, so the bytes between stay as they are.
std::string WithLineEnds(std::string_view bytes, int lineBreak)
{
    // The text first becomes editor lines, then every line end in it is rewritten as `lineBreak`.
    std::string text = pagetext::ToEditorLines(bytes);
    ReplaceLineBreaks(text, lineBreak);
    return text;
}

bool HasMixedLineEnds(std::string_view bytes, int lineBreak)
{
    // True when rewriting changes any byte, so a page whose detected line end is `lineBreak` still
    // counts when some other line end is in it too.
    return WithLineEnds(bytes, lineBreak) != bytes;
}

} // namespace

// Each character is asked once.
std::vector<Unheld> FindUnheld(std::string_view utf8, const PageFormat& to, int nkfState)
{
    std::vector<Unheld> out;
    std::unordered_map<char32_t, bool> held;
    const CKanjiConverter converter(nkfState);
    // Both count from 1.
    int line = 1, column = 1;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b == '\n') {
            ++line;
            column = 1;
            ++i;
            continue;
        }
        char32_t c = b;
        // A non-ASCII lead is decoded for its length and code point.
        std::size_t n = b < 0x80 ? 1 : textcodec::DecodeUtf8(utf8, i, c);
        // An undecodable byte still advances by one, so the loop always ends.
        if (n == 0) n = 1;
        // ASCII and the raw-byte plane of stray bytes are never asked about.
        if (b >= 0x80 && !(c >= textcodec::kRawBytePlane && c <= textcodec::kRawBytePlane + 0xFF)) {
            auto it = held.find(c);
            if (it == held.end()) {
                // The character is converted on its own; it is unheld when the converter writes a
                // reference for it.
                const std::string one = converter.ConvertUnicode(to.charaCode, utf8.substr(i, n), to.jisKanaShift);
                // The answer is cached, so a character seen a hundred times is converted once.
                it = held.emplace(c, one.find("&#") == std::string::npos).first;
            }
            if (!it->second) out.push_back({line, column, c});
        }
        // A CR takes no column, so the column before a CR LF is the last character's plus one.
        if (b != '\r') ++column;
        i += n;
    }
    return out;
}

bool WroteReferences(std::string_view utf8, std::string_view bytes)
{
    // References already in the text appear on both sides, so only ones the encoder added tip the
    // count.
    return CountReferences(bytes) > CountReferences(utf8);
}

namespace {

// The report of `bytes` read as `page`: its code, line end and stray bytes
// do not depend on the fallback format the page was decoded with.
PageReport ReportOf(std::string_view bytes, const DecodedPage& page)
{
    PageReport r;
    r.code = CodeName(page.source, page.format.bom);
    static const char* const kLineEnds[] = {"CRLF", "CR", "LF"};
    // "-" when the page has no CR or LF byte; otherwise the detected line break indexes the table,
    // so it must lie in 0..2.
    r.lineEnd = bytes.find_first_of("\r\n") == std::string_view::npos ? "-" : kLineEnds[page.format.lineBreak];
    r.stray = page.strays;
    return r;
}

} // namespace

PageReport Report(std::string_view bytes, int nkfState)
{
    // The default fallback format does not change the report.
    return ReportOf(bytes, DecodePage(bytes, PageFormat{}, nkfState));
}

PagePlan Plan(std::string_view bytes, const Target& target, int nkfState)
{
    PagePlan plan;
    // A page of plain ASCII is in every code already.
    const DecodedPage page = DecodePage(bytes, PageFormat{target.code, kBreakCrLf}, nkfState);
    plan.from = ReportOf(bytes, page);
    const bool sameCode = page.format.charaCode == target.code;
    // Stray bytes survive only an encode back to their own code; a Shift JIS page with 3 stray
    // bytes sent to UTF-8 is refused as "不正なバイトが 3 個あります".
    if (plan.from.stray > 0 && !sameCode) {
        plan.outcome = Outcome::Refused;
        plan.reason = "不正なバイトが " + std::to_string(plan.from.stray) + " 個あります";
        return plan;
    }
    std::string utf8 = page.utf8;
    const std::vector<charsetdecl::Declaration> wrong = charsetdecl::Mismatched(utf8, target.code);
    // Replaced from the last declaration back, so the positions of earlier ones stay valid as
    // lengths change.
    for (auto it = wrong.rbegin(); it != wrong.rend(); ++it) utf8.replace(it->pos, it->length, charsetdecl::NameOfCode(target.code));

    // -1 keeps the page's detected line end.
    const int lineBreak = target.lineBreak < 0 ? page.format.lineBreak : target.lineBreak;
    std::string out;
    if (sameCode) {
        // Only the line ends and the declaration change: the lines the
        // declaration is not in keep their bytes.
        PageOrigin origin{std::string(bytes), page.utf8, page.format};
        // With -1 the origin stays as read; otherwise it is rewritten when the line end changes or
        // the page mixes line ends.
        if (target.lineBreak >= 0 && (lineBreak != page.format.lineBreak || HasMixedLineEnds(bytes, lineBreak))) {
            origin.bytes = WithLineEnds(bytes, lineBreak);
            origin.format.lineBreak = lineBreak;
        }
        out = EncodePage(utf8, origin.format, nkfState, origin);
    } else {
        PageFormat to{target.code, lineBreak};
        // A byte order mark is written only for a UTF-8 target and only when the decoded page
        // carried one.
        to.bom = target.code == kCodeUnicode && page.format.bom;
        out = EncodePage(utf8, to, nkfState);
        if (WroteReferences(utf8, out)) plan.unheld = FindUnheld(utf8, to, nkfState);
        // With `force` the list stays in the plan to report, and the write goes on.
        if (!plan.unheld.empty() && !target.force) {
            plan.outcome = Outcome::Refused;
            plan.reason = "変換先の文字コードにない文字があります: " + Positions(plan.unheld);
            return plan;
        }
    }
    // Identical bytes leave the outcome Unchanged and `bytes` empty.
    if (out != bytes) {
        plan.outcome = Outcome::Converted;
        plan.bytes = std::move(out);
    }
    return plan;
}

PageRun RunPage(const std::string& path, const Target& target, bool dryRun, int nkfState)
{
    PageRun run;
    run.path = path;
    std::string bytes;
    if (!pagetext::ReadFile(path, bytes, run.error)) {
        // The reader has set `error`; the report stays at its defaults.
        run.plan.outcome = Outcome::Refused;
        return run;
    }
    run.plan = Plan(bytes, target, nkfState);
    if (run.plan.outcome == Outcome::Converted && !dryRun) {
        run.error = safefile::WriteAtomically(path, run.plan.bytes, std::nullopt);
        // A failed write turns Converted into Refused, with the writer's message.
        if (!run.error.empty()) run.plan.outcome = Outcome::Refused;
    }
    run.plan.bytes = std::string(); // written: the dialog keeps a thousand of these
    return run;
}

std::vector<std::string> CollectPages(const std::vector<std::string>& names, std::vector<std::string>& missing)
{
    static const char* const kPageExtensions[] = {"html", "htm", "shtml", "xhtml", "php", "css", "js", "txt", "xml"};
    // The extension is compared in lowercase, so "INDEX.HTML" counts as a page.
    auto isPage = [](const std::filesystem::path& p) {
        std::string ext = paths::ExtensionOf(p.string());
        cp932::LowerAsciiInPlace(ext);
        return std::find(std::begin(kPageExtensions), std::end(kPageExtensions), ext) != std::end(kPageExtensions);
    };
    std::vector<std::string> pages;
    for (const std::string& name : names) {
        // The error-code overloads make an unreadable name fall to `missing` instead of throwing.
        std::error_code ec;
        // A file named outright is taken whatever its extension.
        if (std::filesystem::is_regular_file(name, ec)) {
            pages.push_back(name);
        } else if (std::filesystem::is_directory(name, ec)) {
            std::vector<std::string> found;
            // The walk stops at its first error, keeping the pages found so far.
            for (auto it = std::filesystem::recursive_directory_iterator(
                     name, std::filesystem::directory_options::skip_permission_denied, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file(ec) && isPage(it->path())) found.push_back(it->path().string());
            // Each folder's pages are sorted on their own and appended in the order the names were
            // given.
            std::sort(found.begin(), found.end());
            pages.insert(pages.end(), found.begin(), found.end());
        } else {
            missing.push_back(name);
        }
    }
    return pages;
}

int CodeOfOption(std::string_view name)
{
    if (name == "utf8") return kCodeUnicode;
    if (name == "sjis") return kCodeSjis;
    if (name == "euc") return kCodeEuc;
    if (name == "jis") return kCodeJis;
    // Names match exactly, so "UTF8" gives -1.
    return -1;
}

int LineBreakOfOption(std::string_view name)
{
    if (name == "crlf") return kBreakCrLf;
    if (name == "lf") return kBreakLf;
    if (name == "cr") return kBreakCr;
    return -1;
}

std::string Positions(const std::vector<Unheld>& unheld)
{
    std::string out;
    for (const Unheld& u : unheld) {
        // An empty list gives "".
        if (!out.empty()) out += ' ';
        out += std::to_string(u.line) + ":" + std::to_string(u.column);
    }
    return out;
}

} // namespace siteconvert
