// Detection accuracy side by side with uchardet(1) and `nkf --guess`
// (Debian's uchardet and nkf packages) on the very same bytes:
//  - short pieces: 20, 50 and 100 bytes cut every 7 bytes from the pages of
//    tests/data/pages in Shift_JIS, EUC-JP, UTF-8 and ISO-2022-JP, wherever
//    they hold a byte beyond ASCII; a cut may fall inside a character;
//  - damaged pages: 50 pages of Debian's Japanese manual pages (manpages-ja)
//    in each code, each damaged once by each kind of damage (fixed seed).
//   bench/detection_bench [PAGES_FOLDER]       (default: the source tree's)
// Targets: at least as many right as nkf on the pieces; at least 98% right
// for each code and kind of damage.
#include "editor/KanjiConverter.h"
#include "support/ProseCorpus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Measures how often the program's code detection names the right Japanese encoding, beside the
// uchardet and nkf tools given the same bytes. Each page in the folder is converted to four
// encodings with iconv, cut into overlapping pieces, and each piece is written to a scratch file
// so both tools read exactly what the detector sees. Results are tallied per piece length and
// encoding, then per encoding and kind of damage over a corpus of damaged pages. The exit status
// is 0 only when both targets are met.
std::string Run(const std::string& command)
{
    std::string out;
    // A command that cannot be started gives empty output; only its standard output is captured,
    // never its error stream.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        ::pclose(pipe);
    }
    return out;
}

// The order here must match kNames, which is indexed by these values when printing.
enum Code { Sjis, Euc, Utf8, Jis, Other };
const char* const kNames[] = {"Shift_JIS", "EUC-JP", "UTF-8", "ISO-2022-JP", "other"};

// Any source the converter reports beyond these four counts as Other, which never equals a tested
// code.
Code Ours(const std::string& piece)
{
    switch (CKanjiConverter::DetectSourceCode(piece)) {
    case KanjiSource::Cp932: return Sjis;
    case KanjiSource::Euc: return Euc;
    case KanjiSource::Utf8: return Utf8;
    case KanjiSource::Jis: return Jis;
    default: return Other;
    }
}

// Matches by substring on the upper-cased tool output, e.g. "Shift_JIS" becomes "SHIFT_JIS" and
// gives Sjis; empty or unrecognised output gives Other and is counted as wrong.
Code FromName(std::string name)
{
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.find("SHIFT_JIS") != std::string::npos || name.find("CP932") != std::string::npos
        || name.find("WINDOWS-31J") != std::string::npos)
        return Sjis;
    if (name.find("EUC") != std::string::npos || name.find("CP51932") != std::string::npos) return Euc;
    if (name.find("UTF-8") != std::string::npos) return Utf8;
    if (name.find("ISO-2022-JP") != std::string::npos) return Jis;
    return Other;
}

} // namespace

int main(int argc, char** argv)
{
    // With no argument, the pages folder under the source tree named by the build.
    const std::string folder = argc > 1 ? argv[1] : std::string(TAGLOOM2_SOURCE_DIR) + "/tests/data/pages";
    const std::string scratch = std::filesystem::temp_directory_path() / "tagloom2-detection-bench";
    std::filesystem::create_directories(scratch);
    struct Variant {
        Code code;
        const char* iconvName;
    } const variants[] = {{Sjis, "CP932"}, {Euc, "EUC-JP-MS"}, {Utf8, "UTF-8"}, {Jis, "ISO-2022-JP-3"}};
    struct Tally {
        int pieces = 0, ours = 0, uchardet = 0, nkf = 0;
    };
    std::map<std::pair<int, int>, Tally> tally; // (length, code)
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string page = entry.path().string();
        for (const Variant& v : variants) {
            const std::string text =
                Run("iconv -f UTF-8 -t " + std::string(v.iconvName) + " '" + page + "' 2>/dev/null");
            // A page iconv cannot convert yields empty output, and that encoding is skipped for
            // the page.
            if (text.empty()) continue;
            for (int length : {20, 50, 100}) {
                // Pieces start every 7 bytes: a 100-byte text gives 20-byte pieces at 0, 7, …, 77,
                // twelve in all.
                for (std::size_t at = 0; at + length <= text.size(); at += 7) {
                    const std::string piece = text.substr(at, length);
                    // For the encodings other than JIS, a piece with no NUL and no byte at or
                    // above 0x80 is skipped.
                    if (v.code != Jis && piece.find_first_of(std::string(1, '\0') + "\x80") == std::string::npos
                        && std::all_of(piece.begin(), piece.end(), [](char c) { return (c & 0x80) == 0; }))
                        continue; // pure ASCII says nothing of its code
                    // ISO-2022-JP is seven-bit, so only an escape byte marks a piece as anything
                    // but ASCII.
                    if (v.code == Jis && piece.find('\x1b') == std::string::npos) continue;
                    const std::string file = scratch + "/piece";
                    // The temporary stream is closed at the end of this statement, so the file is
                    // complete before either tool reads it.
                    std::ofstream(file, std::ios::binary) << piece;
                    Tally& t = tally[{length, v.code}];
                    ++t.pieces;
                    // Each comparison adds 1 when right and 0 when wrong.
                    t.ours += Ours(piece) == v.code;
                    t.uchardet += FromName(Run("uchardet '" + file + "'")) == v.code;
                    t.nkf += FromName(Run("nkf --guess '" + file + "'")) == v.code;
                }
            }
        }
    }
    std::printf("%-6s %-12s %7s %14s %14s %14s\n", "bytes", "code", "pieces", "ours", "uchardet", "nkf --guess");
    Tally all;
    for (const auto& [key, t] : tally) {
        std::printf("%-6d %-12s %7d %7d %5.1f%% %7d %5.1f%% %7d %5.1f%%\n", key.first, kNames[key.second], t.pieces,
                    t.ours, 100.0 * t.ours / t.pieces, t.uchardet, 100.0 * t.uchardet / t.pieces, t.nkf,
                    100.0 * t.nkf / t.pieces);
        all.pieces += t.pieces;
        all.ours += t.ours;
        all.uchardet += t.uchardet;
        all.nkf += t.nkf;
    }
    std::printf("%-6s %-12s %7d %7d %5.1f%% %7d %5.1f%% %7d %5.1f%%\n", "all", "", all.pieces, all.ours,
                100.0 * all.ours / all.pieces, all.uchardet, 100.0 * all.uchardet / all.pieces, all.nkf,
                100.0 * all.nkf / all.pieces);

    // Damaged pages.
    const std::vector<std::string> pages = prose::Pages(50);
    const std::map<std::string, Code> codes = {{"UTF-8", Utf8}, {"EUC-JP-MS", Euc}, {"CP932", Sjis}, {"ISO-2022-JP", Jis}};
    std::printf("\ndamaged pages (%zu per row)\n%-12s %-15s %14s %14s %14s\n", pages.size(), "code", "damage", "ours",
                "uchardet", "nkf --guess");
    // Starts false when the corpus is empty, so no pages means a failing run.
    bool damagedOk = !pages.empty();
    for (const prose::DamageCase& c : prose::DamageCases()) {
        // at() throws if a damage case names a code missing from this map.
        const Code code = codes.at(c.iconvCode);
        for (const prose::Damage d : c.damages) {
            Tally t;
            for (std::size_t i = 0; i < pages.size(); ++i) {
                // The seed is the page's number plus one, so every run damages each page the same
                // way.
                const std::string bytes = prose::Damaged(pages[i], c.iconvCode, d, static_cast<std::uint32_t>(i + 1));
                const std::string file = scratch + "/page";
                std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
                ++t.pieces;
                t.ours += Ours(bytes) == code;
                t.uchardet += FromName(Run("uchardet '" + file + "'")) == code;
                t.nkf += FromName(Run("nkf --guess '" + file + "'")) == code;
            }
            std::printf("%-12s %-15s %7d %5.1f%% %7d %5.1f%% %7d %5.1f%%\n", kNames[code], prose::NameOf(d), t.ours,
                        100.0 * t.ours / t.pieces, t.uchardet, 100.0 * t.uchardet / t.pieces, t.nkf,
                        100.0 * t.nkf / t.pieces);
            // Integer form of at least 98 percent: 49 of 50 gives 4900 >= 4900 and passes, 48
            // gives 4800 and fails.
            damagedOk = damagedOk && t.ours * 100 >= t.pieces * 98;
        }
    }
    std::filesystem::remove_all(scratch);
    // Passes only if the detector got at least as many pieces right as nkf overall and every
    // damaged row reached 98 percent.
    return all.ours >= all.nkf && damagedOk ? 0 : 1;
}
