// Text rules shared by the markup builders: escaping a value for a quoted
// attribute, and the lower-case option's pass over inserted markup. Pure
// functions, any thread.
#pragma once
#include <string>
#include <string_view>

namespace markup {

// A value for a double-quoted attribute: '&' as "&#038;", '<' as "&#060;" and
// '"' as "&#034;" (the references the special-character commands insert), so
// a title or alt text can never end its attribute or start a tag. Works on
// UTF-8 and code page 932 alike: none of the three bytes can trail a lead byte.
std::string AttributeText(std::string_view value);

// The same references for '&', '<' and '"', and "&#062;" for '>' when
// `greaterThan` is set: the one escaping step of attribute values and of
// text turned into HTML.
std::string ReferenceText(std::string_view text, bool greaterThan);

// An address for a double-quoted attribute: blanks, control bytes and
// '"' < > \ ^ ` { | } as %XX ("sub dir/a.html" gives "sub%20dir/a.html").
// Everything else is kept, so an address keeps its query string, its own
// escapes and its Japanese characters as typed.
std::string AddressText(std::string_view address);

// The lower-case option: tag names and attribute names become lower case;
// attribute values (quoted or not), text between tags and comments keep
// theirs. `text` is code page 932: a trail byte that looks like an ASCII
// letter is never changed. A '<' that starts no tag (not followed by a
// letter or "/" and a letter) is text. A tag left open at the end of `text`
// (a start text such as "<a href=\"x\"" split by the user) is lowered up to
// there by the same rules.
std::string LowerTagNames(std::string_view text);

// Values outside the ASCII and JIS sets that code page 932 cannot hold would
// otherwise be lost; Utf8ToCp932 writes them as "&#N;". The private-use
// characters that the lossless conversion turns back into raw bytes are
// written as "&#N;" here too, so no typed or pasted character can become a
// quote or bracket after escaping.
std::string Cp932Markup(std::string_view utf8);

} // namespace markup
