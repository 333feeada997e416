/*
 * Matches host names against the host fields of ssh known_hosts lines, and lists the lines that
 * hold a key for a given name. Find reads the file line by line and splits off fields with
 * NextField. It skips blank lines, comments and "@" marker lines. It then hands the host field to
 * FieldMatches. FieldMatches checks a hashed "|1|" entry by taking an HMAC-SHA1 of the name with
 * the decoded salt, or walks the comma-separated glob patterns through Glob. Base64Decode serves
 * the hashed entries.
 */
#include "ftp/KnownHosts.h"

#include <fstream>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace knownhosts {

namespace {

// '?' matches any one character and '*' any run, with only the latest star kept as a back-track
// point. Trace "a*c" on "abbc": 'a' matches. The star records p=1 and mark=1. 'c' fails on 'b', so
// t restarts at 2, fails again, and restarts at 3. There 'c' matches and the pattern is used up,
// so the result is true.
bool Glob(std::string_view pattern, std::string_view text)
{
    // Iterative matching with one back-track point: linear enough for the
    // short patterns of a known_hosts line, and no recursion to exhaust.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // When the text runs out, only stars may be left in the pattern, and they are skipped above,
    // so "host*" also matches "host".
    return p == pattern.size();
}

bool HashedMatches(std::string_view entry, std::string_view name)
{
    // |1|base64(salt)|base64(HMAC-SHA1(salt, name))
    const std::string_view rest = entry.substr(3);
    // The salt and the hash are split at the first '|' after the "|1|" prefix, and an entry
    // without that bar never matches.
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return false;
    const std::string salt = Base64Decode(rest.substr(0, bar));
    const std::string hash = Base64Decode(rest.substr(bar + 1));
    // An HMAC-SHA1 is 20 bytes, so a stored hash of any other length cannot match. An empty salt
    // also covers a salt that failed to decode, since Base64Decode returns empty then.
    if (salt.empty() || hash.size() != 20) return false;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), salt.data(), static_cast<int>(salt.size()), reinterpret_cast<const unsigned char*>(name.data()),
              name.size(), digest, &length))
        return false;
    return length == 20 && hash.compare(0, 20, reinterpret_cast<const char*>(digest), 20) == 0;
}

// Returns the next blank- or tab-separated field and moves `line` past it. At the end it returns
// empty and empties `line`, which Find reads as a missing field.
std::string_view NextField(std::string_view& line)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(at);
    const std::size_t end = line.find_first_of(" \t");
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return field;
}

} // namespace

std::string Base64Decode(std::string_view text)
{
    // Only whole 4-character groups of at most 16384 characters are taken, so size / 4 * 3 is the
    // decoded length before padding. For example, 8 characters ending in "==" give 6 bytes,
    // trimmed twice to 4.
    if (text.empty() || text.size() % 4 != 0 || text.size() > 16384) return {};
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return {};
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (text.back() == '=') --size;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
    out.resize(size);
    return out;
}

std::string EntryName(const std::string& host, int port)
{
    // Port 22 gives the bare host, while port 2222 gives "[host]:2222".
    return port == 22 ? host : "[" + host + "]:" + std::to_string(port);
}

bool FieldMatches(std::string_view field, std::string_view name)
{
    // A "|1|" field is matched whole as one hashed entry and is never split at commas.
    if (field.rfind("|1|", 0) == 0) return HashedMatches(field, name);
    bool matched = false;
    while (!field.empty()) {
        const std::size_t comma = field.find(',');
        std::string_view pattern = field.substr(0, comma);
        field.remove_prefix(comma == std::string_view::npos ? field.size() : comma + 1);
        const bool negated = !pattern.empty() && pattern[0] == '!';
        if (negated) pattern.remove_prefix(1);
        // Empty patterns, such as those from ",," or a lone "!", match nothing and are passed
        // over.
        if (pattern.empty() || !Glob(pattern, name)) continue;
        if (negated) return false; // a negation wins over every other pattern
        matched = true;
    }
    return matched;
}

std::vector<Match> Find(const std::string& file, const std::string& name)
{
    std::vector<Match> out;
    std::ifstream in(file);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // The count goes up before any skip, so `number` stays the file's own line number even
        // past comments and blank lines.
        ++number;
        std::string_view line(text);
        std::string_view field = NextField(line);
        if (field.empty() || field[0] == '#') continue;
        if (field[0] == '@') continue; // certificate authorities and revocations are no host keys
        const std::string_view keyType = NextField(line);
        // A usable line needs a host field, a key type and a key field, but the key's bytes are
        // not checked here.
        if (keyType.empty() || NextField(line).empty()) continue;
        if (FieldMatches(field, name)) out.push_back({number, std::string(keyType)});
    }
    return out;
}

} // namespace knownhosts
