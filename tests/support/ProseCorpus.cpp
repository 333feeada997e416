/*
 * Builds the test corpus from the compressed Japanese section-1 manual pages. Each page is
 * decompressed through zcat, and its text lines that contain Japanese bytes are kept and stripped
 * of roff escapes. In-process iconv then keeps only what every target code can hold. Pages wraps
 * the text in HTML, and KatakanaWords collects katakana runs from it. Damaged converts a page with
 * InCode and corrupts it at a place chosen by a Mersenne Twister seeded by the caller. ManPages
 * sorts the file list, so one installed package yields the same pages and words on every run.
 */
#include "support/ProseCorpus.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <set>

namespace prose {
namespace {

constexpr char kManFolder[] = "/usr/share/man/ja/man1";

std::string Zcat(const std::string& path)
{
    std::string out;
    // If popen fails the result is empty, like an unreadable file, and JapaneseLines then finds no
    // lines.
    if (FILE* pipe = ::popen(("zcat '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buf[8192];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        ::pclose(pipe);
    }
    return out;
}

bool HasJapanese(const std::string& line)
{
    // In UTF-8 a byte from 0xE3 up can only be the lead of a three- or four-byte character, which
    // covers kana and kanji. Continuation bytes and two-byte leads stay below it, so Latin letters
    // with accents do not count.
    return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
}

// A roff text line without its font escapes and backslashes.
std::string PlainLine(const std::string& line)
{
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        // A backslash at the very end of the line is dropped.
        if (i + 1 >= line.size()) break;
        const char next = line[i + 1];
        if (next == 'f' && i + 2 < line.size()) {
            // For \fB, i moves to the B and the loop's ++i steps past it. For \f(CW, i moves to
            // the W. So "\fBls\fR" gives "ls".
            i += line[i + 2] == '(' ? 4 : 2;
        } else if (next == '-' || next == 'e' || next == '\\') {
            out += next == 'e' ? '\\' : next;
            ++i;
        } else {
            ++i; // other escapes are dropped
        }
    }
    return out;
}

// iconv(3), the library under iconv(1): in the process, as the corpus
// converts thousands of lines.
std::optional<std::string> Convert(const std::string& utf8, const std::string& code)
{
    const iconv_t cd = iconv_open(code.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Four output bytes per input byte plus 16 are reserved. If iconv runs out of room it returns
    // an error, which gives no value like any other failure.
    std::string out(utf8.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(utf8.data());
    std::size_t il = utf8.size();
    char* op = out.data();
    std::size_t ol = out.size();
    // The second call, with null input, writes the final shift back to the initial state, which
    // ISO-2022-JP needs. Either call failing, for example on a character the target lacks, gives
    // no value.
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1)
                    && iconv(cd, nullptr, nullptr, &op, &ol) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    // ol is the unused space left, so this keeps only the bytes written.
    out.resize(out.size() - ol);
    return out;
}

bool HeldByEveryCode(const std::string& line)
{
    // The first code that refuses the line ends the check.
    for (const char* code : {"ISO-2022-JP", "EUC-JP-MS", "CP932"})
        if (!Convert(line, code)) return false;
    return true;
}

std::vector<std::string> ManPages()
{
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overload gives an empty range when the folder is missing, so the corpus comes
    // out empty instead of throwing.
    for (const auto& e : std::filesystem::directory_iterator(kManFolder, ec))
        if (e.path().extension() == ".gz") files.push_back(e.path().string());
    // Directory iteration order is unspecified; sorting fixes which pages come first.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> JapaneseLines(const std::string& file)
{
    std::vector<std::string> lines;
    const std::string text = Zcat(file);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Skips empty lines, roff requests (starting with . or ') and lines without a Japanese
        // byte. A last line without a newline is still read.
        if (line.empty() || line[0] == '.' || line[0] == '\'' || !HasJapanese(line)) continue;
        lines.push_back(PlainLine(line));
    }
    return lines;
}

// Gives a value in [0, bound), so bound must not be 0. Callers check their lists for emptiness
// before drawing.
std::uint32_t Draw(std::mt19937& random, std::uint32_t bound) { return static_cast<std::uint32_t>(random() % bound); }

} // namespace

std::vector<std::string> Pages(std::size_t count, std::size_t lines)
{
    std::vector<std::string> pages;
    for (const std::string& file : ManPages()) {
        // Stops as soon as count pages exist, so a count of 0 yields none.
        if (pages.size() == count) break;
        std::vector<std::string> text = JapaneseLines(file);
        if (text.size() < lines / 2) continue;
        if (text.size() > lines) text.resize(lines);
        std::string body;
        for (const std::string& line : text) body += line + "\n";
        // The whole body is tried first, one conversion per code. Only if that fails is each line
        // checked alone, and the lines a code refuses are dropped.
        if (!HeldByEveryCode(body)) {
            body.clear();
            for (const std::string& line : text)
                if (HeldByEveryCode(line)) body += line + "\n";
        }
        if (body.empty()) continue;
        // stem() twice strips both extensions, so ls.1.gz gives the title ls.
        pages.push_back("<html>\n<head><title>" + std::filesystem::path(file).stem().stem().string()
                        + "</title></head>\n<body>\n<pre>\n" + body + "</pre>\n</body>\n</html>\n");
    }
    return pages;
}

std::vector<std::string> KatakanaWords(std::size_t count)
{
    std::vector<std::string> words;
    std::set<std::string> seen;
    // Full-width katakana and the long-vowel mark: E3 82 A1 .. E3 83 BA, E3 83 BC.
    auto katakanaAt = [](const std::string& s, std::size_t i) {
        // Fails when fewer than three bytes remain from i.
        if (i + 2 >= s.size() || s[i] != '\xe3') return false;
        const unsigned char b1 = static_cast<unsigned char>(s[i + 1]), b2 = static_cast<unsigned char>(s[i + 2]);
        return (b1 == 0x82 && b2 >= 0xA1) || (b1 == 0x83 && (b2 <= 0xBA || b2 == 0xBC));
    };
    for (const std::string& file : ManPages()) {
        for (const std::string& line : JapaneseLines(file)) {
            for (std::size_t i = 0; i < line.size();) {
                if (!katakanaAt(line, i)) {
                    ++i;
                    continue;
                }
                std::size_t end = i;
                while (katakanaAt(line, end)) end += 3;
                const std::size_t chars = (end - i) / 3;
                const std::string word = line.substr(i, end - i);
                // Runs shorter than two or longer than eight characters are skipped whole, not
                // split. A repeated word is skipped and does not count toward count.
                if (chars >= 2 && chars <= 8 && seen.insert(word).second) {
                    words.push_back(word);
                    // Returns once count distinct words are found, so later files are never read.
                    if (words.size() == count) return words;
                }
                i = end;
            }
        }
    }
    return words;
}

const char* NameOf(Damage d)
{
    switch (d) {
    case Damage::Insert: return "inserted";
    case Damage::Delete: return "deleted";
    case Damage::Replace: return "replaced";
    case Damage::CutAtEnd: return "cut at the end";
    case Damage::LoneEsc: return "lone ESC";
    }
    // Reached only for a value outside the named enumerators.
    return "";
}

const std::vector<DamageCase>& DamageCases()
{
    // Built on the first call and kept for the program's life. Only ISO-2022-JP has shift
    // sequences, so only it gets LoneEsc.
    static const std::vector<DamageCase> cases = {
        {"UTF-8", {Damage::Insert, Damage::Delete, Damage::Replace, Damage::CutAtEnd}},
        {"EUC-JP-MS", {Damage::Insert, Damage::Delete, Damage::Replace, Damage::CutAtEnd}},
        {"CP932", {Damage::Insert, Damage::Delete, Damage::Replace, Damage::CutAtEnd}},
        {"ISO-2022-JP", {Damage::Insert, Damage::Delete, Damage::Replace, Damage::LoneEsc, Damage::CutAtEnd}},
    };
    return cases;
}

std::string Damaged(const std::string& utf8, const std::string& iconvCode, Damage d, std::uint32_t seed)
{
    if (d == Damage::CutAtEnd) {
        // The page as a transfer cut short leaves it: it ends inside its last
        // Japanese character, one byte of that character's code kept.
        std::size_t last = utf8.size();
        while (last > 0 && static_cast<unsigned char>(utf8[last - 1]) < 0xE3) --last;
        // With no such character the page comes back converted but undamaged.
        if (last == 0) return InCode(utf8, iconvCode);
        std::string bytes = InCode(utf8.substr(0, last - 1 + 3), iconvCode);
        // For ISO-2022-JP the trailing return to ASCII goes first, so the byte dropped next is
        // part of the character itself.
        if (bytes.size() >= 3 && bytes.compare(bytes.size() - 3, 3, "\x1b(B") == 0) bytes.resize(bytes.size() - 3);
        // In the two-byte codes this leaves one byte of the last character; in UTF-8 it leaves two
        // of its three.
        if (!bytes.empty()) bytes.pop_back();
        return bytes;
    }
    const std::string bytes = InCode(utf8, iconvCode);
    std::mt19937 random(seed);
    // Any code name that starts with ISO-2022-JP counts as JIS.
    const bool jis = iconvCode.rfind("ISO-2022-JP", 0) == 0;
    // The bytes of Japanese text: beyond ASCII, or in JIS the two-byte
    // codes between ESC $ B and the next ESC.
    std::vector<std::size_t> text;
    bool kanji = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // Each ESC and the two bytes after it are skipped. Kanji mode holds only after ESC $ B,
        // and any other escape ends it.
        if (jis && b == 0x1b) {
            kanji = bytes.compare(i, 3, "\x1b$B") == 0;
            i += 2;
            continue;
        }
        // JIS text bytes are those above 0x20 while in kanji mode. In the other codes they are the
        // bytes from 0x80 up.
        if (jis ? kanji && b > 0x20 : b >= 0x80) text.push_back(i);
    }
    // A page without Japanese bytes comes back converted and undamaged.
    if (text.empty()) return bytes;
    std::string out = bytes;
    // For every kind but CutAtEnd the position is the first draw, so a given seed and page pick
    // the same byte whichever damage follows.
    const std::size_t at = text[Draw(random, static_cast<std::uint32_t>(text.size()))];
    switch (d) {
    case Damage::Insert:
        // The inserted byte stays in the code's own text range: 0x21 to 0x7E in JIS, 0x80 to 0xFF
        // otherwise. A draw of 5 inserts 0x26 in JIS.
        out.insert(at, 1, static_cast<char>(jis ? 0x21 + Draw(random, 0x5E) : 0x80 + Draw(random, 0x80)));
        break;
    case Damage::Delete: out.erase(at, 1); break;
    case Damage::Replace: {
        char by;
        // Redraws until the byte differs, so the page really changes. The range always holds
        // another value, so the loop ends.
        do by = static_cast<char>(jis ? 0x21 + Draw(random, 0x5E) : 0x80 + Draw(random, 0x80));
        while (by == out[at]);
        out[at] = by;
        break;
    }
    case Damage::CutAtEnd: break;
    case Damage::LoneEsc: {
        std::vector<std::size_t> escapes;
        // Collects the offset of every ESC $ B, searching on from one past each match.
        for (std::size_t i = out.find("\x1b$B"); i != std::string::npos; i = out.find("\x1b$B", i + 1))
            escapes.push_back(i);
        // Without a shift into kanji the converted page is returned undamaged.
        if (escapes.empty()) return bytes;
        // Erases the $ B after a chosen ESC. For a shift at offset 10, bytes 11 and 12 go and the
        // ESC stays alone.
        out.erase(escapes[Draw(random, static_cast<std::uint32_t>(escapes.size()))] + 1, 2);
        break;
    }
    }
    return out;
}

std::string InCode(const std::string& utf8, const std::string& iconvCode)
{
    // A refused conversion gives an empty string, the same as an empty page.
    return Convert(utf8, iconvCode).value_or("");
}

} // namespace prose
