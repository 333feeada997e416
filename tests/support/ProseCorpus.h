// Pages of real Japanese prose that nobody here wrote, for the character-code
// tests and the detection benchmark: the Japanese manual pages of Debian's
// manpages-ja package (section 1, read from /usr/share/man/ja/man1; each
// page under the licence its roff source names), stripped of roff markup and
// put into a small HTML page. Damage of each kind is done with a fixed seed,
// so every run sees the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace prose {

// Up to `count` pages (UTF-8, LF line ends) of about `lines` lines each, in
// file-name order; only lines that Shift_JIS, EUC-JP and ISO-2022-JP all
// hold. Empty when the package is not installed.
std::vector<std::string> Pages(std::size_t count, std::size_t lines = 40);

// Japanese words (UTF-8) from the same pages: runs of full-width katakana
// of two to eight characters, each once, in order of appearance.
std::vector<std::string> KatakanaWords(std::size_t count);

enum class Damage { Insert, Delete, Replace, CutAtEnd, LoneEsc };
const char* NameOf(Damage d);

// The kinds of damage tried on each code: every code loses or gains a byte
// and is cut at the end; JIS also loses the rest of a shift sequence.
struct DamageCase {
    const char* iconvCode;
    std::vector<Damage> damages;
};
const std::vector<DamageCase>& DamageCases();

// A page (UTF-8) in `iconvCode` with one damage at a byte of Japanese text
// chosen by `seed`: a byte inserted before it (beyond ASCII), the byte
// deleted, or replaced by another; the page cut inside its last Japanese
// character; a JIS shift sequence cut down to its ESC. The same seed gives
// the same damage.
std::string Damaged(const std::string& utf8, const std::string& iconvCode, Damage d, std::uint32_t seed);

// The same page in another code by iconv; empty when iconv refuses it.
std::string InCode(const std::string& utf8, const std::string& iconvCode);

} // namespace prose
