#include "html/TextToHtml.h"

#include "base/Cp932.h"
#include "html/MarkupText.h"

namespace texttohtml {
namespace {

constexpr std::string_view kScheme = "http://";

// The address ends before a blank, a reference (the escaped quote, brackets
// and ampersand all start with '&') or a double-byte character.
std::size_t AddressEnd(std::string_view line, std::size_t from)
{
    std::size_t i = from;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '&' || c == '"' || c == '<' || c == '>') break;
        if (cp932::CharLengthAt(line, i) == 2) break;
        ++i;
    }
    return i;
}

void AppendLinkedLine(std::string_view line, std::string& out)
{
    // Walked by characters, so an "http://" made of a trail byte and the
    // bytes after it is not an address.
    for (std::size_t i = 0; i < line.size();) {
        if (line.compare(i, kScheme.size(), kScheme) != 0) {
            const std::size_t n = cp932::CharLengthAt(line, i);
            out.append(line.substr(i, n));
            i += n;
            continue;
        }
        const std::size_t end = AddressEnd(line, i + kScheme.size());
        const std::string_view address = line.substr(i, end - i);
        out += "<A Href=\"";
        out += address;
        out += "\">";
        out += address;
        out += "</A>";
        i = end;
    }
    out += "<BR>\r\n";
}

} // namespace

std::string EscapeSpecialCharacters(std::string_view text) { return markup::ReferenceText(text, true); }

std::string LinkAndBreakLines(std::string_view escaped)
{
    std::string out;
    std::size_t start = 0;
    while (start < escaped.size()) {
        const std::size_t lf = escaped.find('\n', start);
        std::size_t end = lf == std::string_view::npos ? escaped.size() : lf;
        if (lf != std::string_view::npos && end > start && escaped[end - 1] == '\r') --end;
        AppendLinkedLine(escaped.substr(start, end - start), out);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return out;
}

std::string ConvertTextToHtml(std::string_view text)
{
    return LinkAndBreakLines(EscapeSpecialCharacters(text));
}

std::string ConvertUnicodeTextToHtml(std::string_view utf8)
{
    return LinkAndBreakLines(markup::Cp932Markup(EscapeSpecialCharacters(utf8)));
}

} // namespace texttohtml
