// Converting the code of a site's pages: what `tagloom2-text` and the site
// converter dialog do to each page. Pure functions over a page's bytes (and
// a folder walk); any thread, so the dialog runs them off the interface
// thread. A page is refused, with the reason, rather than changed in a way
// that loses a byte or a character.
#pragma once
#include "editor/PageCodec.h"

#include <string>
#include <string_view>
#include <vector>

namespace siteconvert {

// The code a page is in, for `detect`: ASCII when it has no byte beyond it.
struct PageReport {
    std::string code;     // "SJIS", "EUC", "JIS", "UTF-8", "UTF-8-BOM", "ASCII"
    std::string lineEnd;  // "CRLF", "LF", "CR", "-" when the page has none
    std::size_t stray = 0;
};
PageReport Report(std::string_view bytes, int nkfState);

struct Target {
    int code = kCodeUnicode;
    int lineBreak = -1; // a `SaveLineBreak`, -1 keeps each page's own
    bool force = false; // write what the code cannot hold as "&#N;"
};

// A character the target code cannot hold, where it stands (from 1; the
// column counts characters).
struct Unheld {
    int line = 0;
    int column = 0;
    char32_t c = 0;
};

// The characters of the editor's text `utf8` that a save in `to` writes as
// "&#N;", in text order.
std::vector<Unheld> FindUnheld(std::string_view utf8, const PageFormat& to, int nkfState);

// Whether a save of `utf8` gave `bytes` with more "&#" than the text holds:
// then FindUnheld has something to find.
bool WroteReferences(std::string_view utf8, std::string_view bytes);

enum class Outcome { Unchanged, Converted, Refused };

struct PagePlan {
    Outcome outcome = Outcome::Unchanged;
    PageReport from;
    std::string reason;          // for Refused, in the user's words
    std::vector<Unheld> unheld;  // the characters behind a refusal or a forced write
    std::string bytes;           // the new content, for Converted
};

// What converting `bytes` to `target` gives. A page with stray bytes is
// refused unless the target is its own code: then only its line ends and its
// charset declaration change, and the stray bytes stay. A page with
// characters the target lacks is refused unless `force`. A page converted to
// its own code and line end keeps every byte.
PagePlan Plan(std::string_view bytes, const Target& target, int nkfState);

// One page of a site conversion from its file: read, planned and, unless
// `dryRun`, written atomically. `error` tells of a file that could not be
// read or written (the outcome is then Refused).
struct PageRun {
    std::string path;
    PagePlan plan;
    std::string error;
};
PageRun RunPage(const std::string& path, const Target& target, bool dryRun, int nkfState);

// The pages named on a command line or chosen in the dialog: files as they
// are, folders walked for the page files in them (".html", ".htm",
// ".shtml", ".xhtml", ".php", ".css", ".js", ".txt", ".xml"), sorted. A name
// that is neither goes to `missing`.
std::vector<std::string> CollectPages(const std::vector<std::string>& names, std::vector<std::string>& missing);

// `SaveCharCode` of a command-line name ("utf8", "sjis", "euc", "jis"), -1
// when none; `SaveLineBreak` of "crlf", "lf", "cr", -1 when none.
int CodeOfOption(std::string_view name);
int LineBreakOfOption(std::string_view name);

// "line:column" of each, separated by blanks.
std::string Positions(const std::vector<Unheld>& unheld);

} // namespace siteconvert
