#include "html/EditedSource.h"

#include <algorithm>

namespace editedsource {
namespace {

// The HTML parser reads CR LF and a lone CR as LF; the texts are compared in that form.
std::string ToLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ToCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The start of the line holding `pos`, and the end (its '\n' or the text's end).
std::size_t LineStart(std::string_view text, std::size_t pos)
{
    return pos == 0 ? 0 : text.rfind('\n', pos - 1) + 1; // npos + 1 is 0
}

std::size_t LineEnd(std::string_view text, std::size_t pos)
{
    return std::min(text.find('\n', pos), text.size());
}

} // namespace

std::string Merge(std::string_view source, std::string_view before, std::string_view after)
{
    if (before == after) return std::string(source);
    const std::string from = ToLf(before), to = ToLf(after), text = ToLf(source);
    if (from == to) return std::string(source);

    // The differing part, widened to whole lines: the lines around it are
    // the same in both forms, so they anchor it in the source.
    const std::size_t shorter = std::min(from.size(), to.size());
    std::size_t prefix = 0;
    while (prefix < shorter && from[prefix] == to[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix]) ++suffix;
    const std::size_t start = LineStart(from, prefix);
    const std::size_t end = LineEnd(from, from.size() - suffix);

    // A pure insertion or a line the source also has elsewhere is placed by
    // a line of context before or after it.
    static constexpr struct {
        int before, after;
    } kContext[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}};
    for (const auto& context : kContext) {
        std::size_t from0 = start, from1 = end;
        for (int i = 0; i < context.before && from0 > 0; ++i) from0 = LineStart(from, from0 - 1);
        for (int i = 0; i < context.after && from1 < from.size(); ++i) from1 = LineEnd(from, from1 + 1);
        const std::size_t to1 = to.size() - (from.size() - from1);
        const std::string_view oldLines = std::string_view(from).substr(from0, from1 - from0);
        if (oldLines.empty()) continue;
        const std::size_t at = text.find(oldLines);
        if (at == std::string::npos || text.find(oldLines, at + 1) != std::string::npos) continue;
        std::string merged = text.substr(0, at);
        merged += std::string_view(to).substr(from0, to1 - from0);
        merged += std::string_view(text).substr(at + oldLines.size());
        return ToCrLf(merged);
    }
    return ToCrLf(to);
}

} // namespace editedsource
