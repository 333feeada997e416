// The two reserved-word files of the Setting folder (html_attribute.txt and
// html_tag.txt): Shift_JIS text, one word per line. They are read anew each
// time the editor settings are applied; nothing is cached. No Qt; any thread.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keywordfiles {

constexpr std::string_view kAttributeFile = "html_attribute.txt";
constexpr std::string_view kTagFile = "html_tag.txt";
// Appended to every word while the two lists are sorted together, so that a
// word keeps its list; both are 13 characters long.
constexpr std::string_view kAttributeMarker = "________flag1";
constexpr std::string_view kTagMarker = "________flag2";
constexpr std::size_t kMarkerLength = 13;
// Both files together; lines beyond are not read (attribute words come first).
constexpr std::size_t kMaxKeywords = 5000;

// The lines of a file read in text mode: split at LF, a CR before the LF is
// dropped, a last line without line break counts, nothing follows a final
// line break. An empty line is an empty word.
std::vector<std::string> SplitLines(std::string_view bytes);

// Compares code page 932 strings without regard to ASCII case (letters fold
// to lower case, so "_" sorts before letters), one character at a time; a
// double-byte character counts by its two-byte code. <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);

// The marked entries of both files in reading order (attribute file first),
// at most kMaxKeywords; no value when either file is missing or unreadable.
std::optional<std::vector<std::string>> LoadEntries(const std::string& settingFolder);

// Ascending by CompareNoCase, marker included; equal entries keep their order.
void SortEntries(std::vector<std::string>& entries);

struct KeywordRule {
    std::string word; // code page 932, marker removed
    bool tag = false; // from the tag file (else the attribute file)

    bool operator==(const KeywordRule&) const = default;
};

// The reserved-word rules in the order they go to the editor: the sorted
// entries walked from last to first. Empty when either file is missing.
std::vector<KeywordRule> RulesInOrder(const std::string& settingFolder);

} // namespace keywordfiles
