/*
 * Reads the attribute and tag word files whole, splits each into lines, appends its list's marker
 * to every line, sorts all entries together with a case-folding code page 932 comparison, and
 * walks the sorted list backwards to produce rules with the marker stripped off again.
 * RulesInOrder calls LoadEntries and then SortEntries, and it relies on every entry ending in one
 * of the two markers. Nothing is kept between calls.
 */
#include "editor/KeywordFiles.h"

#include "base/Ascii.h"
#include "base/SettingFiles.h"
#include "base/Cp932.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace keywordfiles {

namespace {

std::optional<std::string> ReadWhole(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    // A file that cannot be opened gives no value, while an empty file gives an empty string.
    if (!f) return std::nullopt;
    std::string bytes;
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) bytes.append(buffer, got);
    if (std::ferror(f.get())) return std::nullopt; // a folder of that name, an I/O error
    return bytes;
}

// Sets `length` to the character's byte count. A two-byte character's code is lead << 8 | trail
// (0x82 0xA0 gives 0x82A0). A single byte is lowered first, so 'A' (0x41) and 'a' both give 0x61
// and '_' (0x5F) comes before either.
unsigned CharCode(std::string_view text, std::size_t pos, std::size_t& length)
{
    length = cp932::CharLengthAt(text, pos);
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (length == 2) return (static_cast<unsigned>(lead) << 8) | static_cast<unsigned char>(text[pos + 1]);
    return static_cast<unsigned char>(ascii::ToLower(static_cast<char>(lead)));
}

} // namespace

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        // The CR is dropped only when an LF follows it, so "a\r\nb\r" gives "a" and "b\r". An
        // empty input gives no lines, and "a\n" gives just "a".
        if (!line.empty() && line.back() == '\r' && end < bytes.size()) line.remove_suffix(1);
        lines.emplace_back(line);
        pos = next;
    }
    return lines;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        std::size_t na = 0;
        std::size_t nb = 0;
        const unsigned ca = CharCode(a, i, na);
        const unsigned cb = CharCode(b, j, nb);
        // The first differing character decides; the byte lengths of the two characters do not
        // matter.
        if (ca != cb) return ca < cb ? -1 : 1;
        i += na;
        j += nb;
    }
    // When one string is a prefix of the other, the longer one sorts after it.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::optional<std::vector<std::string>> LoadEntries(const std::string& settingFolder)
{
    const std::optional<std::string> attributes = ReadWhole(settingfiles::PathOf(settingFolder, kAttributeFile));
    const std::optional<std::string> tags = ReadWhole(settingfiles::PathOf(settingFolder, kTagFile));
    if (!attributes || !tags) return std::nullopt;
    std::vector<std::string> entries;
    // The attribute file is read first, so when the limit is reached it is the tag lines that are
    // cut off.
    for (const auto& [bytes, marker] : {std::pair{&*attributes, kAttributeMarker}, std::pair{&*tags, kTagMarker}}) {
        for (std::string& line : SplitLines(*bytes)) {
            // The check comes before each push, so there are never more than kMaxKeywords entries,
            // and once the limit is reached every remaining line of both files is dropped.
            if (entries.size() >= kMaxKeywords) return entries;
            // The marker takes part in the sort, so an attribute and a tag with the same word sort
            // attribute first ('1' before '2').
            line.append(marker);
            entries.push_back(std::move(line));
        }
    }
    return entries;
}

void SortEntries(std::vector<std::string>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
}

std::vector<KeywordRule> RulesInOrder(const std::string& settingFolder)
{
    std::optional<std::vector<std::string>> entries = LoadEntries(settingFolder);
    std::vector<KeywordRule> rules;
    if (!entries) return rules;
    SortEntries(*entries);
    rules.reserve(entries->size());
    // Walked from last to first, so rules come out in descending CompareNoCase order.
    for (auto it = entries->rbegin(); it != entries->rend(); ++it) {
        const std::string_view entry = *it;
        const std::string_view marker = entry.substr(entry.size() - kMarkerLength);
        if (marker != kAttributeMarker && marker != kTagMarker) continue;
        rules.push_back({std::string(entry.substr(0, entry.size() - kMarkerLength)), marker == kTagMarker});
    }
    return rules;
}

} // namespace keywordfiles
