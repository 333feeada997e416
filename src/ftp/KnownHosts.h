// Reading ssh's known_hosts files: which lines name a host (plain names,
// wildcard patterns, negations and hashed "|1|" entries), so a changed key
// can be reported with the file and line that hold the old one. Adding keys
// is libssh's (it writes ssh's own format). Pure apart from reading the
// file; any thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace knownhosts {

// The bytes of a padded base64 text (a key or a hashed name); empty when
// it is not one.
std::string Base64Decode(std::string_view text);

// How known_hosts names a host: "host", or "[host]:port" off port 22.
std::string EntryName(const std::string& host, int port);

// True when the comma-separated host field of a line (patterns with "*"
// and "?", "!" negations, or one hashed "|1|salt|hash") names `name`.
bool FieldMatches(std::string_view field, std::string_view name);

struct Match {
    int line = 0;        // 1-based
    std::string keyType; // "ssh-ed25519", "ssh-rsa", ...
};
// The lines of `file` that hold a key for `name` (markers such as
// "@cert-authority" and "@revoked" excluded). Nothing when the file cannot
// be read.
std::vector<Match> Find(const std::string& file, const std::string& name);

} // namespace knownhosts
