/*
 * Finds charset declarations by byte search rather than by parsing the HTML. The head is cut at 64
 * KiB and at the first "<body". An XML declaration at the very start and every "<meta" tag are
 * then searched for their key, and ReadValue takes the name after it. Each Declaration keeps the
 * name's offset and length in the caller's text, so the name can be replaced in place.
 */
#include "editor/CharsetDeclaration.h"

#include "base/Ascii.h"
#include "editor/KanjiConverter.h"

#include <algorithm>
#include <array>

namespace charsetdecl {
namespace {

// Declarations live at the top of a page; a page whose head is longer than
// this declares nothing a browser would still honour.
constexpr std::size_t kHeadLimit = 64 * 1024;

// Case-free search that lowers both sides as ASCII; a start past the end is clamped to the end, so
// nothing is found and npos comes back.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from)
{
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                                what.begin(), what.end(), [](char a, char b) { return ascii::ToLower(a) == ascii::ToLower(b); });
    return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// After `key` at `at` inside [at, end): blanks, "=", blanks, an optional
// quote, then the name up to a quote, blank, ";" or the end.
bool ReadValue(std::string_view text, std::size_t at, std::size_t end, Declaration& out)
{
    std::size_t i = at;
    while (i < end && IsBlank(text[i])) ++i;
    if (i >= end || text[i] != '=') return false;
    ++i;
    while (i < end && IsBlank(text[i])) ++i;
    // The opening quote is skipped without remembering which kind it was, so the name stops at
    // either quote; for charset="utf-8"> the name is utf-8.
    if (i < end && (text[i] == '"' || text[i] == '\'')) ++i;
    const std::size_t start = i;
    // The name also stops at '>', '?' and '/', so an unquoted value does not take in the tag's or
    // declaration's closing.
    while (i < end && text[i] != '"' && text[i] != '\'' && text[i] != ';' && text[i] != '>' && text[i] != '?'
           && text[i] != '/' && !IsBlank(text[i]))
        ++i;
    if (i == start) return false;
    out = {start, i - start, std::string(text.substr(start, i - start))};
    return true;
}

} // namespace

std::vector<Declaration> Find(std::string_view text)
{
    std::vector<Declaration> found;
    std::string_view head = text.substr(0, kHeadLimit);
    const std::size_t body = FindNoCase(head, "<body", 0);
    if (body != std::string_view::npos) head = head.substr(0, body);

    // A fixed three-byte prefix and then blanks are skipped, so the XML declaration counts only as
    // the first thing in the text.
    std::size_t start = head.substr(0, 3) == "\xef\xbb\xbf" ? 3 : 0;
    while (start < head.size() && IsBlank(head[start])) ++start;
    if (head.compare(start, 5, "<?xml") == 0) {
        const std::size_t close = head.find("?>", start);
        const std::size_t end = close == std::string_view::npos ? head.size() : close;
        // The key is sought only up to "?>", or to the head's end when there is none; key + 8 is
        // just past "encoding".
        const std::size_t key = FindNoCase(head.substr(0, end), "encoding", start);
        Declaration d;
        if (key != std::string_view::npos && ReadValue(head, key + 8, end, d)) found.push_back(d);
    }
    for (std::size_t meta = FindNoCase(head, "<meta", 0); meta != std::string_view::npos;
         meta = FindNoCase(head, "<meta", meta + 5)) {
        const std::size_t close = head.find('>', meta);
        const std::size_t end = close == std::string_view::npos ? head.size() : close;
        // Covers both meta forms: in content="text/html; charset=EUC-JP" the key is found inside
        // the value, and the name ends at the closing quote.
        const std::size_t key = FindNoCase(head.substr(0, end), "charset", meta);
        Declaration d;
        if (key != std::string_view::npos && ReadValue(head, key + 7, end, d)) found.push_back(d);
    }
    return found;
}

int CodeOfName(std::string_view name)
{
    const std::string lower = ascii::Lowered(name);
    struct Alias { std::string_view name; int code; };
    static constexpr std::array<Alias, 13> kAliases = {{
        {"shift_jis", kCodeSjis}, {"shift-jis", kCodeSjis}, {"sjis", kCodeSjis}, {"x-sjis", kCodeSjis},
        {"windows-31j", kCodeSjis}, {"cp932", kCodeSjis}, {"ms_kanji", kCodeSjis},
        {"euc-jp", kCodeEuc}, {"x-euc-jp", kCodeEuc}, {"eucjp", kCodeEuc},
        {"iso-2022-jp", kCodeJis}, {"utf-8", kCodeUnicode}, {"utf8", kCodeUnicode}}};
    for (const Alias& a : kAliases)
        if (lower == a.name) return a.code;
    return -1;
}

const char* NameOfCode(int code)
{
    switch (code) {
    case kCodeEuc: return "EUC-JP";
    case kCodeJis: return "ISO-2022-JP";
    case kCodeUnicode: return "UTF-8";
    default: return "Shift_JIS";
    }
}

std::vector<Declaration> Mismatched(std::string_view text, int code)
{
    std::vector<Declaration> out;
    // A name CodeOfName does not know gives -1, so it is listed whatever the code.
    for (const Declaration& d : Find(text))
        if (CodeOfName(d.name) != code) out.push_back(d);
    return out;
}

} // namespace charsetdecl
