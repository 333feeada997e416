// HTML checks of one page's text by libtidy. The text is the editor's
// (UTF-8, CR LF); each message comes back with the editor's own line and
// column (from 1, columns in code page 932 bytes as the editor counts them)
// whatever code the page is saved in, and with a Japanese text where the
// message table has one. Pure functions; any thread (every call has its own
// tidy document), so the checks can run on a worker.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace htmlcheck {

enum class Doctype { Html5, Html401Transitional };
enum class Level { Info, Warning, Error };

struct Message {
    Level level = Level::Warning;
    int line = 1;        // the editor's, from 1
    int column = 1;      // the editor's, from 1
    unsigned code = 0;   // tidy's message code
    std::string text;    // UTF-8
    bool operator==(const Message&) const = default;
};

// HTML 4.x and XHTML 1.x declarations give Html401Transitional; "<!DOCTYPE
// html>", none or any other give Html5.
Doctype DoctypeOfPage(std::string_view utf8);

// The messages for `utf8` in the order of their place in the text, each
// once. Left out: tidy's complaints about attributes HTML allows (the
// "proprietary attribute" ones for srcset, loading, data-*, ...) on an HTML5
// check, and about the page's charset declaration (tidy reads every page as
// UTF-8).
std::vector<Message> Check(std::string_view utf8, Doctype doctype);

// "情報", "警告", "エラー".
const char* LevelText(Level level);

} // namespace htmlcheck
