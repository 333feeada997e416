/*
 * Finds addresses in UTF-8 text and returns their byte places and kinds. A first pass walks the
 * text for http, https and ftp schemes and takes each address whole. A second pass grows a mail
 * address out from each '@' and skips any '@' inside a scheme address, so it must run after the
 * first. Mail results follow all scheme results in the vector.
 */
#include "editor/ui/EditorAddresses.h"

#include "base/Ascii.h"
#include "editor/ui/EditorControl.h"

#include <algorithm>
#include <cstring>

namespace editoraddresses {
namespace {

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsUrlChar(char c) { return IsAlnum(c) || (c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr); }
bool IsMailLocalChar(char c) { return IsAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-'; }
bool IsDomainChar(char c) { return IsAlnum(c) || c == '.' || c == '-'; }

} // namespace

std::vector<Found> Find(std::string_view text, int kinds)
{
    static constexpr struct {
        std::string_view scheme;
        int kind;
    } kSchemes[] = {{"https://", EditorControl::kHttps}, {"http://", EditorControl::kHttp}, {"ftp://", EditorControl::kFtp}};
    std::vector<Found> found;
    std::size_t coveredTo = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i < coveredTo) continue;
        if (i > 0 && IsAlnum(text[i - 1])) continue;
        for (const auto& s : kSchemes) {
            if (!(kinds & s.kind) || !ascii::StartsWithNoCase(text.substr(i), s.scheme)) continue;
            std::size_t end = i + s.scheme.size();
            while (end < text.size() && IsUrlChar(text[end])) ++end;
            // Punctuation that ends a sentence or closes a bracket is not part of the address.
            while (end > i + s.scheme.size() && std::strchr(".,;:!?)'", text[end - 1]) != nullptr) --end;
            if (end > i + s.scheme.size()) {
                found.push_back({i, end - i, s.kind});
                coveredTo = end;
            }
            break;
        }
    }
    if (kinds & EditorControl::kMail) {
        for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
            std::size_t start = at;
            while (start > 0 && IsMailLocalChar(text[start - 1])) --start;
            std::size_t end = at + 1;
            while (end < text.size() && IsDomainChar(text[end])) ++end;
            while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
            const std::string_view domain = text.substr(at + 1, end - at - 1);
            if (start == at || domain.find('.') == std::string_view::npos || domain.front() == '.') continue;
            const bool insideUrl = std::any_of(found.begin(), found.end(), [&](const Found& f) {
                return f.kind != EditorControl::kMail && at >= f.start && at < f.start + f.length;
            });
            if (insideUrl) continue;
            // ':' is no local character, so a "mailto:" just before the address is taken in as its
            // seven bytes.
            if (start >= 7 && ascii::StartsWithNoCase(text.substr(start - 7), "mailto:")) start -= 7;
            found.push_back({start, end - start, EditorControl::kMail});
        }
    }
    return found;
}

} // namespace editoraddresses
