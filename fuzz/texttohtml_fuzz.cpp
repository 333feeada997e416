// The paste-as-HTML conversion and the lower-case option's pass on arbitrary
// text. Checks what must hold for any input: no '<' or '>' of the text
// survives unescaped (every bracket in the result belongs to a link or a
// line break the conversion wrote), and the lower-case pass changes only
// ASCII capitals, keeps the length and changes nothing on a second run.
#include "base/Cp932.h"
#include "base/TextCodec.h"
#include "html/MarkupText.h"
#include "html/TextToHtml.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::size_t Count(std::string_view text, std::string_view what)
{
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

void CheckConverted(std::string_view html)
{
    const std::size_t links = Count(html, "<A Href=\"");
    const std::size_t breaks = Count(html, "<BR>\r\n");
    if (Count(html, "<") != 2 * links + breaks) std::abort();
    if (Count(html, ">") != 2 * links + breaks) std::abort();
    if (Count(html, "\"") != 2 * links) std::abort();
    if (!html.empty() && html.substr(html.size() - 6) != "<BR>\r\n") std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CheckConverted(texttohtml::ConvertTextToHtml(bytes));
    if (textcodec::IsValidUtf8(bytes)) CheckConverted(texttohtml::ConvertUnicodeTextToHtml(bytes));

    const std::string lowered = markup::LowerTagNames(bytes);
    if (lowered.size() != bytes.size()) std::abort();
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = cp932::CharLengthAt(bytes, i);
        if (n == 2) { // a double-byte character is never touched, its trail byte included
            if (lowered.compare(i, 2, bytes.substr(i, 2)) != 0) std::abort();
        } else if (lowered[i] != bytes[i]) {
            if (bytes[i] < 'A' || bytes[i] > 'Z' || lowered[i] != bytes[i] - 'A' + 'a') std::abort();
        }
        i += n;
    }
    if (markup::LowerTagNames(lowered) != lowered) std::abort();
    return 0;
}
