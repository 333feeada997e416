// Colouring rules as the editor layer receives them (EdCtl_AddEmphasis) and
// the matcher that turns them into one style number per byte of a text.
// Plain data, no Qt; a Matcher is immutable once built and may be shared.
//
// What the rule values mean:
// - kind 1: a reserved word, matched as a whole word without regard to ASCII
//   case (word characters: A-Z a-z 0-9 _ -); the end text is unused.
//   kind 3: a range from its begin text to its end text within one line; an
//   end missing on the line ends it at the line end. kind 4: the same over
//   lines. A range without end text runs to its line end. Other kinds draw
//   nothing.
// - flags bit kHoldsHigherLevels makes a range a container: rules of a higher
//   level open inside it (a multi-line range only inside a multi-line
//   container). Other ranges are opaque: only their end text ends them.
// - A rule that can open inside some container ("<" ... ">" holds the quoted
//   values and the reserved words) opens only inside containers; every other
//   rule opens at the top level.
// - Where several rules begin at one place, the higher level wins ("<!--"
//   over "<"), then the longer begin text, then the rule added later.
#pragma once
#include <array>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace emphasis {

constexpr int kWordKind = 1;
constexpr int kLineRangeKind = 3;
constexpr int kMultiLineRangeKind = 4;
constexpr int kHoldsHigherLevels = 2;

struct Rule {
    std::string begin;
    std::optional<std::string> end;
    int kind = 0;
    unsigned colour = 0; // Windows colour value, red in the low byte
    int extra = 0;
    int level = 0;
    int flags = 0;
};

// How the text to colour is encoded: code page 932 (double-byte characters are
// stepped over whole, so a trail byte never starts a match) or UTF-8. The rule
// texts must be in the same encoding.
enum class Encoding { Cp932, Utf8 };

using Style = std::uint8_t;
constexpr Style kPlainStyle = 0;
// Style numbers 32-39 are the editor control's own (default, line numbers,
// braces, control characters, ...) and are never handed out; one style per
// distinct rule colour, at most kMaxStyles of them. Rules whose colour finds
// no free style draw plain.
constexpr int kMaxStyles = 200;
constexpr bool IsReservedStyle(int style) { return style >= 32 && style <= 39; }

// Multi-line ranges may nest this deep; a line state holds their ids.
constexpr int kMaxOpenMultiLine = 3;

class Matcher {
public:
    Matcher(); // no rules: everything is plain
    Matcher(const std::vector<Rule>& rules, Encoding encoding);

    // The style numbers in use and their colours.
    const std::vector<Style>& Styles() const { return styleList_; }
    unsigned StyleColour(Style style) const { return styleColours_[style]; }
    Style StyleOfRule(std::size_t rule) const; // kPlainStyle for rules that draw nothing

    // Styles whole lines. `text` starts at a line start; `state` is the line
    // state at the end of the line before it (0 at the top of a document).
    // Writes text.size() styles. Line ends are CR LF, LF or a lone CR, and
    // take the style of the multi-line range still open across them.
    // `lineEndStates` (if given) is cleared and receives the state at the end
    // of each line of `text`: one per line end, and one for a last line
    // without line end when it is not empty. Returns the final state.
    int StyleLines(std::string_view text, int state, Style* styles, std::vector<int>* lineEndStates = nullptr) const;

    // The whole of `text` from the top.
    std::vector<Style> StyleAll(std::string_view text) const;

private:
    struct Range {
        std::string begin;
        std::string end;
        bool hasEnd;
        bool multiLine;
        bool container;
        int level;
        std::size_t order; // position among all rules
        Style style;
    };
    struct Word {
        std::string lowered;
        int level;
        std::size_t order;
        Style style;
    };
    // The top level (id 0) and one per range (id = range index + 1).
    struct Context {
        std::array<bool, 256> interesting{}; // bytes that may begin something here
        std::array<bool, 256> rangeFirst{};  // first bytes of the openable ranges
        bool wordRunsInert = true;           // no range begins or ends with a word character
        std::vector<int> ranges;             // openable ranges, best first
        bool top = false;
        int wordLevel = 0; // top: words up to this level open; container: words above it
        bool words = false;
    };
    class Run;

    Style StyleForColour(unsigned colour);
    bool WordAdmitted(const Context& c, int level) const;
    bool Better(int levelA, std::size_t lenA, std::size_t orderA, int levelB, std::size_t lenB,
                std::size_t orderB) const;

    std::vector<Range> ranges_;
    std::vector<Context> contexts_;
    struct WordHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // lowered word -> its rules, best first
    std::unordered_map<std::string, std::vector<Word>, WordHash, std::equal_to<>> plainWords_;
    std::vector<Word> oddWords_; // words with other characters, longest first
    std::vector<Style> ruleStyles_;
    std::vector<Style> styleList_;
    std::array<unsigned, 256> styleColours_{};
    std::array<bool, 256> wordChar_{};
    std::array<bool, 256> leadByte_{};
};

} // namespace emphasis
