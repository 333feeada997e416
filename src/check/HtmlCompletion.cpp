#include "check/HtmlCompletion.h"

#include "base/Ascii.h"
#include "check/HtmlTable.h"

#include <algorithm>

namespace htmlcomplete {

namespace {

// How far back a tag's "<" is looked for: a start tag longer than this is
// taken as no tag, so that typing in a long text never scans the page.
constexpr std::size_t kTagLookBack = 16 * 1024;

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
           || c == ':' || c == '.';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The tag from `lt` (its "<") up to the end of `before`: which part the end
// lies in.
Context InTag(std::string_view before, std::size_t lt)
{
    Context c;
    std::size_t i = lt + 1;
    const std::size_t nameStart = i;
    while (i < before.size() && IsNameChar(before[i])) ++i;
    if (i == before.size()) return c; // still in the element name: the caller's case
    c.element = ascii::Lowered(before.substr(nameStart, i - nameStart));
    std::string attribute;
    while (i < before.size()) {
        const char ch = before[i];
        if (IsBlank(ch) || ch == '/') {
            ++i;
            continue;
        }
        if (ch == '>') return Context{}; // the tag ended before the caret
        if (IsNameChar(ch)) {
            const std::size_t start = i;
            while (i < before.size() && IsNameChar(before[i])) ++i;
            attribute = ascii::Lowered(before.substr(start, i - start));
            if (i == before.size()) {
                c.kind = Kind::AttributeName;
                c.typed = i - start;
                return c;
            }
            std::size_t j = i;
            while (j < before.size() && IsBlank(before[j])) ++j;
            if (j < before.size() && before[j] == '=') {
                i = j + 1;
                while (i < before.size() && IsBlank(before[i])) ++i;
                if (i == before.size()) {
                    c.kind = Kind::AttributeValue;
                    c.attribute = attribute;
                    return c;
                }
                if (before[i] == '"' || before[i] == '\'') {
                    const char quote = before[i];
                    const std::size_t close = before.find(quote, i + 1);
                    if (close == std::string_view::npos) {
                        // In the value: the word typed so far begins after
                        // the quote or after the last blank (rel="a b").
                        std::size_t w = before.size();
                        while (w > i + 1 && !IsBlank(before[w - 1])) --w;
                        c.kind = Kind::AttributeValue;
                        c.attribute = attribute;
                        c.typed = before.size() - w;
                        return c;
                    }
                    i = close + 1;
                } else {
                    const std::size_t start = i;
                    while (i < before.size() && !IsBlank(before[i]) && before[i] != '>') ++i;
                    if (i == before.size()) {
                        c.kind = Kind::AttributeValue;
                        c.attribute = attribute;
                        c.typed = i - start;
                        return c;
                    }
                }
            } else {
                i = j;
            }
            continue;
        }
        ++i; // a stray character: skip it as browsers do
    }
    c.kind = Kind::AttributeName; // after a blank: a new attribute begins
    return c;
}

} // namespace

Context Analyse(std::string_view before)
{
    std::size_t word = before.size();
    while (word > 0 && IsNameChar(before[word - 1])) --word;
    const std::size_t typed = before.size() - word;
    if (word >= 2 && before[word - 1] == '/' && before[word - 2] == '<') {
        Context c;
        c.kind = Kind::CloseTag;
        c.element = InnermostOpen(before.substr(0, word - 2));
        c.typed = typed;
        if (c.element.empty()) return Context{};
        return c;
    }
    if (word >= 1 && before[word - 1] == '<' && (typed == 0 || IsLetter(before[word]))) {
        Context c;
        c.kind = Kind::ElementName;
        c.typed = typed;
        return c;
    }
    // Inside a start tag? The nearest "<" or ">" before the caret says.
    const std::size_t floor = before.size() > kTagLookBack ? before.size() - kTagLookBack : 0;
    for (std::size_t i = before.size(); i > floor; --i) {
        const char ch = before[i - 1];
        if (ch == '>') return Context{};
        if (ch == '<') {
            if (i >= before.size() || !IsLetter(before[i])) return Context{};
            return InTag(before, i - 1);
        }
    }
    return Context{};
}

std::string InnermostOpen(std::string_view before)
{
    // Walking back over the tags: an end tag waits for its start tag; the
    // first start tag nobody waits for is the open one.
    std::vector<std::string> waiting;
    std::size_t end = before.size();
    while (end > 0) {
        const std::size_t lt = before.rfind('<', end - 1);
        if (lt == std::string_view::npos) break;
        const std::string_view tag = before.substr(lt, end - lt);
        const std::size_t commentEnd = tag.find("-->");
        if (commentEnd != std::string_view::npos) {
            // The "<" lies inside a comment: go on from the comment's start,
            // so that tags commented out do not count.
            const std::size_t open = before.rfind("<!--", lt + commentEnd);
            if (open == std::string_view::npos) break;
            end = open;
            continue;
        }
        end = lt;
        if (tag.size() < 2) continue;
        if (tag[1] == '!' || tag[1] == '?') continue;
        const bool closing = tag[1] == '/';
        std::size_t i = closing ? 2 : 1;
        if (i >= tag.size() || !IsLetter(tag[i])) continue;
        const std::size_t start = i;
        while (i < tag.size() && IsNameChar(tag[i])) ++i;
        std::string name = ascii::Lowered(tag.substr(start, i - start));
        const std::size_t gt = tag.find('>');
        if (closing) {
            waiting.push_back(std::move(name));
            continue;
        }
        if (htmltable::IsVoid(name)) continue;
        if (gt != std::string_view::npos && gt > 0 && tag[gt - 1] == '/') continue;
        const auto it = std::find(waiting.rbegin(), waiting.rend(), name);
        if (it != waiting.rend()) {
            waiting.erase(std::next(it).base());
            continue;
        }
        return name;
    }
    return {};
}

std::vector<std::string> Choices(const Context& context, bool lowerCase)
{
    std::vector<std::string> out;
    const auto name = [lowerCase](std::string_view n) { return lowerCase ? std::string(n) : Upper(n); };
    switch (context.kind) {
    case Kind::None:
        break;
    case Kind::ElementName:
        for (std::string_view e : htmltable::Elements()) out.push_back(name(e));
        break;
    case Kind::AttributeName:
        for (std::string_view a : htmltable::AttributesOf(context.element)) out.push_back(name(a));
        break;
    case Kind::AttributeValue:
        for (std::string_view v : htmltable::ValuesOf(context.element, context.attribute)) out.emplace_back(v);
        break;
    case Kind::CloseTag:
        out.push_back(name(context.element));
        break;
    }
    return out;
}

} // namespace htmlcomplete
