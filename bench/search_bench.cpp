// Search and replace on a 10 MB page, side by side with plain std::string
// loops over the same bytes.
//
// Core: replace-all (double-byte aware, one pass) against a one-pass
// std::string find/append loop; find next (with and without lowering)
// against std::string::find on a copy. Editor: the same commands through
// SearchCommands on a real QScintilla editor (offscreen), which adds the
// editor's own text conversion both ways.
//
// Run: build-*/bench/search_bench [megabytes]
#include "BenchSupport.h"
#include "editor/Search.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/SearchCommands.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using bench::BestMs;
using bench::Clock;

// An HTML page in code page 932: tags, Japanese prose whose trail bytes
// include ASCII letters, and the word "class" about every 60 bytes.
std::string MakePage(std::size_t bytes)
{
    const std::string block =
        "<tr class=\"row\"><td class=\"name\">\x83\x41\x83\x43\x83\x65\x83\x80</td>"   // アイテム
        "<td class=\"note\">\x95\x5c\x8e\xa6\x82\xb7\x82\xe9\x93\xe0\x97\x65 Text</td></tr>\r\n"; // 表示する内容
    return bench::RepeatRows({block}, bytes, "<html><body><table>\r\n", "<p id=\"END\">Last</p>\r\n");
}

std::string PlainReplaceAll(const std::string& text, const std::string& find, const std::string& replacement,
                            std::size_t& count)
{
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    count = 0;
    for (std::size_t p = text.find(find); p != std::string::npos; p = text.find(find, done)) {
        out.append(text, done, p - done);
        out.append(replacement);
        done = p + find.size();
        ++count;
    }
    out.append(text, done, std::string::npos);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t megabytes = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 10;
    const std::string page = MakePage(megabytes * 1024 * 1024);
    const std::string word = "class";
    const std::string replacement = "klass";
    const int runs = 15;
    std::printf("page: %zu bytes, search word \"%s\", best of %d runs\n\n", page.size(), word.c_str(), runs);

    // Alternating runs, so that both loops see the same machine load.
    std::size_t plainCount = 0;
    std::string plainResult;
    search::ReplaceAllResult ours;
    double plainMs = 1e30;
    double oursMs = 1e30;
    for (int i = 0; i < runs; ++i) {
        plainMs = std::min(plainMs, BestMs(1, [&] { plainResult = PlainReplaceAll(page, word, replacement, plainCount); }));
        oursMs = std::min(oursMs, BestMs(1, [&] { ours = search::ReplaceAll(page, word, replacement); }));
    }
    std::printf("replace all (core)\n");
    std::printf("  plain std::string loop   %8.2f ms  %zu replacements\n", plainMs, plainCount);
    std::printf("  search::ReplaceAll       %8.2f ms  %zu replacements  ratio %.2f\n", oursMs, ours.count,
                oursMs / plainMs);
    if (ours.text != plainResult) std::printf("  RESULTS DIFFER\n");

    // Find next from the page start to the last line: the worst case for one
    // press, the whole page scanned. Each run fetches its own copy, as the
    // command does with EdCtl_GetText.
    const std::string needle = "id=\"end\"";
    std::size_t plainFound = 0;
    const double plainFindMs = BestMs(runs, [&] {
        std::string copy = page;
        plainFound = copy.find("id=\"END\"", 1);
    });
    std::optional<search::Selection> caseHit;
    const double caseMs = BestMs(runs, [&] { caseHit = search::FindNext(page, "id=\"END\"", 1, search::FR_DOWN | search::FR_MATCHCASE); });
    std::optional<search::Selection> lowHit;
    const double lowMs = BestMs(runs, [&] { lowHit = search::FindNext(page, needle, 1, search::FR_DOWN); });
    std::optional<search::Selection> upHit;
    const double upMs = BestMs(runs, [&] {
        upHit = search::FindNext(page, "<html>", static_cast<int>(page.size()), search::FR_MATCHCASE);
    });
    std::printf("\nfind next over the whole page (core, including the one copy of the text)\n");
    std::printf("  copy + std::string::find %8.2f ms  at %zu\n", plainFindMs, plainFound);
    std::printf("  FindNext, match case     %8.2f ms  at %d\n", caseMs, caseHit ? caseHit->start - 1 : -1);
    std::printf("  FindNext, ignoring case  %8.2f ms  at %d\n", lowMs, lowHit ? lowHit->start - 1 : -1);
    std::printf("  FindNext upward, to top  %8.2f ms  at %d\n", upMs, upHit ? upHit->start - 1 : -1);

    // The same through the editor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget view;
    EdCtl_Startup(100);
    const int id = 0;
    EdCtl_Create(id, &view, 0, 0, 800, 600);
    search::BookmarkSlots bookmarks = search::kEmptyBookmarks;
    SearchCommands commands(&view, id, false, bookmarks);

    double setMs = BestMs(1, [&] { EdCtl_SetText(id, page); });
    double getMs = BestMs(3, [&] { (void)EdCtl_GetText(id); });
    const double editorFindMs = BestMs(3, [&] {
        EdCtl_SetSelectionOffsets(id, 1, 1);
        commands.OnFindReplace(search::FR_FINDNEXT | search::FR_DOWN, needle, "");
    });
    int s = 0, e = 0;
    EdCtl_GetSelectionOffsets(id, &s, &e);
    const double editorReplaceMs = BestMs(1, [&] {
        commands.OnFindReplace(search::FR_REPLACEALL | search::FR_DOWN, word, replacement);
    });
    const bool replacedOk = EdCtl_GetText(id) == ours.text;
    std::printf("\nthrough the editor (QScintilla, offscreen)\n");
    std::printf("  EdCtl_SetText            %8.2f ms\n", setMs);
    std::printf("  EdCtl_GetText            %8.2f ms\n", getMs);
    std::printf("  find next (command)      %8.2f ms  selected %d-%d\n", editorFindMs, s, e);
    std::printf("  replace all (command)    %8.2f ms  %s\n", editorReplaceMs, replacedOk ? "text as expected" : "TEXT DIFFERS");
    EdCtl_Undo(id);
    std::printf("  one undo restores page   %s\n", EdCtl_GetText(id) == page ? "yes" : "NO");
    EdCtl_Destroy(id);
    return 0;
}
