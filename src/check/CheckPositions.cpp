/*
 * Records each line's start and end offsets once; EditorColumn then walks tidy's characters within
 * a line and measures that prefix in code page 932 bytes.
 */
#include "check/CheckPositions.h"

#include "base/TextCodec.h"
#include "editor/OffsetIndex.h"

#include <algorithm>

namespace htmlcheck {

LineStarts::LineStarts(std::string_view utf8) : text_(utf8)
{
    starts_.push_back(0);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '\r' && utf8[i] != '\n') continue;
        ends_.push_back(i);
        // CR LF ends one line, not two.
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        starts_.push_back(i + 1);
    }
    ends_.push_back(utf8.size());
}

int LineStarts::EditorColumn(int& line, int column) const
{
    line = std::clamp(line, 1, static_cast<int>(starts_.size()));
    const std::size_t start = starts_[static_cast<std::size_t>(line - 1)];
    const std::size_t end = ends_[static_cast<std::size_t>(line - 1)];
    std::size_t at = start;
    for (int c = 1; c < column && at < end; ++c) {
        char32_t ch = 0;
        const std::size_t n = textcodec::DecodeUtf8(text_, at, ch);
        at += n == 0 ? 1 : n; // a byte that is no character counts as one, as tidy reads it
    }
    at = std::min(at, end);
    // Example: for the line "あa" and column 3, the walk steps over four UTF-8 bytes; their code
    // page 932 length is 3, giving column 4.
    return static_cast<int>(OffsetIndex::Cp932Length(text_.substr(start, at - start))) + 1;
}

} // namespace htmlcheck
