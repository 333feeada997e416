// The character code a page declares for itself: <meta charset>, the
// http-equiv Content-Type form and the XML declaration's encoding, found in
// the head (before <body>). A save in another code offers to rewrite them.
// Pure functions on the editor's text (UTF-8 or code page 932: declarations
// are ASCII); any thread.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace charsetdecl {

struct Declaration {
    std::size_t pos = 0;    // the name's first byte in the text
    std::size_t length = 0; // the name's bytes
    std::string name;       // as written
};

std::vector<Declaration> Find(std::string_view text);

// `SaveCharCode` of a charset name (case-free, the usual aliases); -1 for a
// name that is none of the four codes.
int CodeOfName(std::string_view name);

// The name a rewritten declaration gets for a `SaveCharCode`.
const char* NameOfCode(int code);

// The declarations whose code differs from `code`.
std::vector<Declaration> Mismatched(std::string_view text, int code);

} // namespace charsetdecl
