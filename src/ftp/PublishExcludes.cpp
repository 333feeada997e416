/*
 * Decides which paths a publish leaves out, with a small glob matcher of its own. PublishGlobMatch
 * picks what a pattern is tested against, either the last component or the whole relative path,
 * and hands both to Match, which calls BracketMatch for each "[" class. PublishExcludes keeps the
 * preview prefix and the pattern lines from its constructor. Excludes then tests a path in a fixed
 * order: dot names, then preview files, then each pattern, stopping at the first hit.
 */
#include "ftp/PublishExcludes.h"

#include "base/Paths.h"

#include <algorithm>

namespace {

// One bracket expression at pattern[p] == '['; on success `p` moves past
// "]" and `matched` tells whether `c` is in it. An unclosed "[" is literal.
bool BracketMatch(std::string_view pattern, std::size_t& p, char c, bool& matched)
{
    std::size_t i = p + 1;
    const bool negate = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negate) ++i;
    bool in = false;
    bool first = true;
    // The first character after "[" (or after the negation) is a member even when it is "]", so
    // "[]a]" holds "]" and "a".
    for (; i < pattern.size() && (pattern[i] != ']' || first); first = false) {
        const char low = pattern[i];
        // A "-" between two members makes a range unless the next character is "]", so "[a-]"
        // holds "a" and "-". Example: "[!a-c]" with c = 'b' sets in through the range, and negate
        // flips it, so matched is false.
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            if (c >= low && c <= pattern[i + 2]) in = true;
            i += 3;
        } else {
            if (c == low) in = true;
            ++i;
        }
    }
    // Ran off the end with no closing "]": p stays where it was and the caller treats "[" as a
    // literal.
    if (i >= pattern.size()) return false;
    p = i + 1;
    matched = in != negate;
    return true;
}

// Iterative matching with one back-track point per star kind keeps hostile
// patterns ("*a*a*a*a...b") linear rather than exponential.
bool Match(std::string_view pattern, std::string_view text)
{
    std::size_t p = 0, t = 0;
    std::size_t starP = std::string_view::npos, starT = 0; // last "*" (not crossing "/")
    std::size_t deepP = std::string_view::npos, deepT = 0; // last "**"
    while (t < text.size()) {
        if (p < pattern.size()) {
            const char c = pattern[p];
            if (c == '*') {
                if (p + 1 < pattern.size() && pattern[p + 1] == '*') {
                    p += 2;
                    // "**/" also matches no folder at all.
                    if (p < pattern.size() && pattern[p] == '/') ++p;
                    deepP = p;
                    deepT = t;
                    // A "**" supersedes any earlier single star, so a later mismatch backtracks
                    // through the "**" and may cross "/".
                    starP = std::string_view::npos;
                } else {
                    starP = ++p;
                    starT = t;
                }
                continue;
            }
            // Neither "?" nor a class matches "/"; a mismatch here falls through to the
            // backtracking below.
            if (c == '?' && text[t] != '/') {
                ++p;
                ++t;
                continue;
            }
            if (c == '[' && text[t] != '/') {
                std::size_t next = p;
                bool matched = false;
                if (BracketMatch(pattern, next, text[t], matched)) {
                    if (matched) {
                        p = next;
                        ++t;
                        continue;
                    }
                } else if (text[t] == '[') {
                    ++p;
                    ++t;
                    continue;
                }
            } else if (c != '?' && c != '[' && c == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        // Let the last single star take one more character and retry from just after it, but never
        // a "/". Once the star would have to swallow one, only a "**" can carry on.
        if (starP != std::string_view::npos && text[starT] != '/') {
            p = starP;
            t = ++starT;
            continue;
        }
        if (deepP != std::string_view::npos) {
            p = deepP;
            t = ++deepT;
            starP = std::string_view::npos;
            continue;
        }
        return false;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace

bool PublishGlobMatch(std::string_view pattern, std::string_view path)
{
    if (pattern.empty()) return false;
    // Without "/" only the last component is tested, so "*.bak" leaves out "x.bak" and "a/b/x.bak"
    // alike.
    if (pattern.find('/') == std::string_view::npos) {
        const std::size_t slash = path.rfind('/');
        return Match(pattern, slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
    if (pattern.front() == '/') pattern.remove_prefix(1);
    // "dir/" names the folder itself.
    if (pattern.size() > 1 && pattern.back() == '/') pattern.remove_suffix(1);
    return Match(pattern, path);
}

PublishExcludes::PublishExcludes(std::string previewPrefix, std::string_view patterns)
    : previewPrefix_(std::move(previewPrefix))
{
    // CR LF lists: the CR becomes a blank, which the split trims.
    std::string text(patterns);
    std::replace(text.begin(), text.end(), '\r', ' ');
    for (std::string& line : paths::SplitTrimmed(text, '\n')) {
        // Lines starting with "#" are comments; blank lines come out of the trimming split empty.
        if (line.empty() || line[0] == '#') continue;
        patterns_.push_back(std::move(line));
    }
}

bool IsPreviewFileName(std::string_view name, std::string_view prefix)
{
    // preview::PreviewFileName writes at least four digits.
    if (prefix.empty() || name.size() < prefix.size() + 4 + 5 || name.substr(0, prefix.size()) != prefix
        || name.substr(name.size() - 5) != ".html")
        return false;
    // Example with prefix "Tagview": "Tagview0042.html" has length 16, exactly 7 + 4 + 5, and
    // digits "0042". "Tagview42.html" fails the length test before any digit is looked at.
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 5);
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

bool PublishExcludes::Excludes(std::string_view path, bool folder) const
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Any name starting with "." is left out, folders included, except a file named ".htaccess"; a
    // folder of that name is still left out.
    if (!name.empty() && name[0] == '.' && !(name == ".htaccess" && !folder)) return true;
    if (!folder && IsPreviewFileName(name, previewPrefix_)) return true;
    for (const std::string& pattern : patterns_)
        if (PublishGlobMatch(pattern, path)) return true;
    return false;
}
