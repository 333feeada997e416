// Tidy's places in a text to the editor's. Tidy counts lines from 1 (CR LF,
// CR and LF each end one) and columns from 1 in characters; the editor counts
// columns in the code page 932 bytes of its line (a half-width kana one, a
// kanji two, a character the code page lacks as its "&#N;"). Pure; any thread.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace htmlcheck {

class LineStarts {
public:
    explicit LineStarts(std::string_view utf8);
    // The editor's column (from 1) of tidy's `line`, `column` (from 1); a
    // place past the line's end goes to its end, a line past the text's end
    // to the last line. `line` is clamped likewise.
    int EditorColumn(int& line, int column) const;

private:
    std::string_view text_;
    std::vector<std::size_t> starts_; // byte offset of each line
    std::vector<std::size_t> ends_;   // byte offset of each line's end (before CR / LF)
};

} // namespace htmlcheck
