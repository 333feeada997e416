// The live preview's source scanner on arbitrary texts. The input is cut at
// its first NUL into the text before and after an edit. Checks what must
// hold for any input: element ranges lie inside the text in source order,
// the annotated text only gains attributes (the same elements scan from
// it), and the reload decision is the same both ways and never asked for an
// unchanged text.
#include "preview/SourceMap.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {
void CheckOutline(std::string_view text)
{
    const preview::SourceOutline outline = preview::ScanSource(text);
    if (outline.headEnd > text.size()) std::abort();
    std::size_t previous = 0;
    for (const preview::SourceElement& e : outline.elements) {
        if (e.start < previous || e.start >= e.nameEnd || e.nameEnd > e.tagEnd || e.tagEnd > e.end || e.end > text.size())
            std::abort();
        if (e.contentStart > e.contentEnd || e.contentEnd > text.size()) std::abort();
        previous = e.start;
    }
    const std::string annotated = preview::WithSourceRanges(text);
    if (annotated.size() < text.size() || preview::ScanSource(annotated).elements.size() != outline.elements.size())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string_view before = input.substr(0, cut);
    const std::string_view after = cut == std::string_view::npos ? before : input.substr(cut + 1);
    CheckOutline(before);
    CheckOutline(after);
    if (preview::NeedsReload(before, before)) std::abort();
    if (preview::NeedsReload(before, after) != preview::NeedsReload(after, before)) std::abort();
    return 0;
}
