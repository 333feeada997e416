// The HTML checks and the completion context on arbitrary texts. The first
// byte picks the doctype; the rest is the editor's text. Checks what must
// hold for any input: every message lies on a line of the text, within or
// at the end of it, in the editor's columns; the completion context never
// claims more typed bytes than there are, and its element is a name.
#include "check/CheckPositions.h"
#include "check/HtmlCheck.h"
#include "check/HtmlCompletion.h"
#include "editor/OffsetIndex.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The editor's lines: CR LF, CR and LF each end one.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size == 0) return 0;
    const auto doctype = data[0] & 1 ? htmlcheck::Doctype::Html401Transitional : htmlcheck::Doctype::Html5;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string_view> lines = Lines(text);
    for (const htmlcheck::Message& m : htmlcheck::Check(text, doctype)) {
        if (m.line < 1 || static_cast<std::size_t>(m.line) > lines.size()) std::abort();
        const std::size_t length = OffsetIndex::Cp932Length(lines[static_cast<std::size_t>(m.line - 1)]);
        if (m.column < 1 || static_cast<std::size_t>(m.column) > length + 1) std::abort();
        if (m.text.empty()) std::abort();
    }
    const htmlcomplete::Context c = htmlcomplete::Analyse(text);
    if (c.typed > text.size()) std::abort();
    if (c.kind == htmlcomplete::Kind::CloseTag && c.element.empty()) std::abort();
    htmlcomplete::Choices(c, data[0] & 2);
    return 0;
}
