// ISO-2022-JP in both directions for the kanji-code converter. Encoding
// works from the Shift_JIS code rather than through Unicode, so that
// characters code page 932 and ISO-2022-JP map to different code points
// ("～", "−") stay JIS characters. Internal to the converter; any thread.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace jiscodec {

// Shift_JIS to ISO-2022-JP. Every control character (and so every line end)
// is written in ASCII mode, as iconv does; the text ends in ASCII mode.
// Half-width kana become references, or with `kanaShift` the JIS X 0201
// kana of ESC ( I, which a page read in that form keeps. False when iconv
// lacks the tables.
// `raw` lists the positions of stray bytes in `in` (ascending), which are
// written as they are, in ASCII mode, whatever byte follows.
bool Encode(std::string_view in, std::string& out, bool kanaShift, const std::vector<std::size_t>& raw = {});

// ISO-2022-JP (with the half-width kana of ESC ( I, and JIS X 0212 of
// ESC $ ( D) to UTF-8; bytes that are no JIS, and an ESC that starts no
// shift, become U+F700 + byte.
// `usedKana` tells whether ESC ( I occurred.
bool Decode(std::string_view in, std::string& out, bool& usedKana);

// An ISO-2022-JP shift sequence starts at `i`.
bool HasEscapeAt(std::string_view text, std::size_t i);
// The length of the shift sequence the decoder knows at `i`, 0 when none.
std::size_t EscapeLength(std::string_view text, std::size_t i);
// The shift sequence `escape` returns to ASCII (ESC ( B, ESC ( J).
bool IsAsciiShift(std::string_view escape);

} // namespace jiscodec
