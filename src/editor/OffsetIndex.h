// The mapping between the editor's UTF-8 text and the same text as code page
// 932 bytes (what textcodec::Utf8ToCp932 makes of it), kept per line so that
// offset questions on a large page cost a tree walk and one line scan, not a
// conversion of the whole text. Owned by one editor; not thread-safe.
//
// Lines end at CR LF, CR or LF, as in the editor; the last line has no line
// end (it is empty when the text ends with one). Every line stores its length
// in both codes, line end included, in two Fenwick trees; an edit replaces
// only the lines it touched (Replace), a new text rebuilds all (Build).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class OffsetIndex {
public:
    // The text after an edit, as the editor holds it (UTF-8, its own line
    // structure), for Update.
    class TextSource {
    public:
        virtual ~TextSource() = default;
        virtual std::size_t Length() const = 0;
        virtual std::size_t LineCount() const = 0;
        virtual std::size_t LineOf(std::size_t pos) const = 0;       // pos <= Length()
        virtual std::size_t LineStart(std::size_t line) const = 0;   // line < LineCount()
        virtual std::string_view Range(std::size_t start, std::size_t end) const = 0; // valid until the next call
    };

    // Code page 932 bytes that textcodec::Utf8ToCp932 writes for `utf8`: one
    // per ASCII or raw-byte (U+F7xx) character, one or two per character of
    // the code page, the length of "&#N;" for any other character, and one
    // per byte that is not well-formed UTF-8.
    static std::size_t Cp932Length(std::string_view utf8);

    // The length in UTF-8 bytes of the longest prefix of `utf8` whose code
    // page 932 form has at most `cp932Bytes` bytes. An offset that falls
    // inside a character's bytes (the trail byte of a double-byte character,
    // the middle of a "&#N;") therefore lands before that character.
    static std::size_t Utf8PrefixFor(std::string_view utf8, std::size_t cp932Bytes);

    OffsetIndex();

    void Build(std::string_view utf8);

    // The lines [first, first + oldCount) were replaced by the whole lines in
    // `utf8Lines`. When the old range reached the last line, the new text
    // reaches the end of the document too and its tail is the last line;
    // otherwise `utf8Lines` ends with a line end.
    void Replace(std::size_t first, std::size_t oldCount, std::string_view utf8Lines);

    // Brings the index up to date after one insertion (`insertedLength` bytes
    // at `pos`) or deletion (insertedLength 0, the removed text joined at
    // `pos`) that changed the editor's line count by `linesAdded`. Rescans the
    // lines from the one before the joint to the one after it, which covers a
    // CR and an LF that an edit joined or parted. Falls back to Build when the
    // result disagrees with the source (returns false then).
    bool Update(const TextSource& text, std::size_t pos, std::size_t insertedLength, std::ptrdiff_t linesAdded);

    std::size_t LineCount() const { return utf8Len_.size(); }
    std::size_t Utf8Size() const { return utf8Total_; }
    std::size_t Cp932Size() const { return cp932Total_; }

    // Start of a line; line == LineCount() gives the size of the text.
    std::size_t Utf8LineStart(std::size_t line) const;
    std::size_t Cp932LineStart(std::size_t line) const;
    // Bytes of the line end (0 for the last line, 1 for CR or LF, 2 for CR LF).
    std::size_t LineEndLength(std::size_t line) const;
    // Code page 932 bytes of the line without its line end.
    std::size_t Cp932ContentLength(std::size_t line) const;

    // The line that holds a position; positions past the end give the last line.
    std::size_t LineOfUtf8(std::size_t pos) const;
    std::size_t LineOfCp932(std::size_t offset) const;

private:
    struct Line {
        std::size_t utf8;
        std::size_t cp932;
        std::uint8_t eol;
    };
    static void SplitLines(std::string_view utf8, bool toEnd, std::vector<Line>& out);
    void Rebuild();
    static void BuildTree(const std::vector<std::size_t>& values, std::vector<std::size_t>& tree);
    static void Add(std::vector<std::size_t>& tree, std::size_t index, std::ptrdiff_t delta);
    static std::size_t Prefix(const std::vector<std::size_t>& tree, std::size_t count);
    static std::size_t Find(const std::vector<std::size_t>& tree, std::size_t value);

    std::vector<std::size_t> utf8Len_;
    std::vector<std::size_t> cp932Len_;
    std::vector<std::uint8_t> eol_;
    std::vector<std::size_t> utf8Tree_;  // 1-based Fenwick trees over the two length arrays
    std::vector<std::size_t> cp932Tree_;
    std::size_t utf8Total_ = 0;
    std::size_t cp932Total_ = 0;
};
