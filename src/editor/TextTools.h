// The Japanese text tools of the editor: the width and kana conversions of
// the selection (ICU's transliterators), the status text of the character at
// the caret, and finding stray bytes. Pure functions on the editor's text
// (UTF-8, stray bytes as U+F7xx, which every tool leaves as they are); any
// thread.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace texttools {

enum class KanaTool {
    FullAlnumToHalf,    // "全角英数→半角"
    HalfAlnumToFull,    // "半角英数→全角"
    KatakanaToHalf,     // "カタカナ→半角ｶﾀｶﾅ"
    HalfKatakanaToFull, // "半角ｶﾀｶﾅ→カタカナ"
    HiraganaToKatakana, // "ひらがな→カタカナ"
    KatakanaToHiragana, // "カタカナ→ひらがな"
};
constexpr int kKanaToolCount = 6;
const char* MenuText(KanaTool tool);

// `utf8` with the tool applied; other characters are left as they are.
std::string Apply(KanaTool tool, std::string_view utf8);

// "U+3042 SJIS 82A0": the character at byte `pos` of the text and its bytes
// in `code` (a `SaveCharCode`; JIS shows the two bytes of the kanji set).
// A stray byte shows as "\xNN 不正なバイト", a character the code lacks
// with "なし". Empty at the end of the text and on a line end.
std::string CharacterStatus(std::string_view utf8, std::size_t pos, int code);

// The byte offset of the first stray byte at or after `from`, wrapping round
// to the start; npos when the text has none.
std::size_t NextStrayByte(std::string_view utf8, std::size_t from);

// "不正なバイト N 個", or "" when `count` is 0.
std::string StrayStatus(std::size_t count);

} // namespace texttools
