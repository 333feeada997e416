// "HTMLに変換して貼り付け": plain text made into HTML. The characters HTML
// treats specially become numeric references, every line ends in "<BR>" and
// CR LF, and every "http://" address becomes a link. Pure functions, any
// thread.
#pragma once
#include <string>
#include <string_view>

namespace texttohtml {

// `text` is code page 932; so is the result. Empty text gives "".
std::string ConvertTextToHtml(std::string_view text);

// The clipboard's Unicode text (UTF-8) converted the same way, to code page
// 932: it is escaped before it leaves Unicode, so a character that code page
// 932 cannot hold comes out as one "&#N;" reference, never as "&#038;#N;".
std::string ConvertUnicodeTextToHtml(std::string_view utf8);

// The escaping step alone: '&' first as "&#038;", then '<', '>' and '"' as
// "&#060;", "&#062;" and "&#034;". Works on code page 932 and on UTF-8 alike
// (none of the four bytes can be part of a double-byte character).
std::string EscapeSpecialCharacters(std::string_view text);

// The line step alone, on escaped code page 932 text: lines split at LF (a
// CR before it dropped), "http://" addresses linked, "<BR>" CR LF appended.
std::string LinkAndBreakLines(std::string_view escaped);

} // namespace texttohtml
