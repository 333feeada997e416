// Taking a page edit back into the source, on arbitrary texts. The input is
// cut at its first two NUL bytes into source, before and after. Checks what
// must hold for any input: equal serialisations give the source untouched,
// and otherwise the result is the edited serialisation with CR LF line ends
// whenever the source is that serialisation already.
#include "html/EditedSource.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {
std::string CrLf(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t a = input.find('\0');
    if (a == std::string_view::npos) return 0;
    const std::size_t b = input.find('\0', a + 1);
    if (b == std::string_view::npos) return 0;
    const std::string_view source = input.substr(0, a), before = input.substr(a + 1, b - a - 1), after = input.substr(b + 1);

    if (editedsource::Merge(source, before, before) != source) std::abort();
    // A source that is the browser's own form takes the whole edit.
    if (editedsource::Merge(CrLf(before), before, after) != CrLf(after)) std::abort();
    editedsource::Merge(source, before, after);
    return 0;
}
