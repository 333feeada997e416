#include "preview/SourceMap.h"

#include <gtest/gtest.h>

using preview::FindEdit;
using preview::MergeEdits;
using preview::NeedsReload;
using preview::ScanSource;
using preview::SourceEdit;
using preview::WithSourceRanges;

namespace {
// The range the scanner gives the first element named `name`, as the text
// it covers.
std::string Covered(const std::string& text, const std::string& name)
{
    for (const preview::SourceElement& e : ScanSource(text).elements)
        if (e.name == name) return text.substr(e.start, e.end - e.start);
    return "<none>";
}
} // namespace

TEST(SourceMap, ElementRangesFollowNestingQuotesCommentsAndRawText)
{
    struct Case {
        const char* text;
        const char* name;
        const char* covered;
    } cases[] = {
        {"<div><p>a<b>x</b>y</p></div>", "b", "<b>x</b>"},
        {"<div><p>a<b>x</b>y</p></div>", "p", "<p>a<b>x</b>y</p>"},
        // An end tag of an outer element closes the unclosed inner one.
        {"<ul><li>one<li>two</ul>tail", "li", "<li>one<li>two"},
        {"<ul><li>one<li>two</ul>tail", "ul", "<ul><li>one<li>two</ul>"},
        // A '>' inside a quoted value does not end the tag.
        {"<a title=\"1 > 0\" href='x>y'>link</a>", "a", "<a title=\"1 > 0\" href='x>y'>link</a>"},
        // Tags in comments and in script text are no elements.
        {"<!-- <p> --><div>d</div>", "div", "<div>d</div>"},
        {"<script>if (a<b) document.write('<p>')</script><p>x</p>", "p", "<p>x</p>"},
        {"<SCRIPT>x</Script ><P>y</P>", "script", "<SCRIPT>x</Script >"},
        // Void and self-closed elements end with their tag.
        {"<p>a<br>b<img src=x.png/>c</p>", "br", "<br>"},
        {"<svg><circle r=\"1\"/></svg>", "circle", "<circle r=\"1\"/>"},
        // Never closed: to the end of the text.
        {"<div>open", "div", "<div>open"},
        {"<style>p{}", "style", "<style>p{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(Covered(c.text, c.name), c.covered) << c.text;
}

TEST(SourceMap, HeadEndsAtBodyOrHeadCloseOrTheFirstBodyContent)
{
    struct Case {
        const char* text;
        std::size_t headEnd;
    } cases[] = {
        {"<html><head><title>t</title></head><body><p>x</p></body></html>", 35},
        {"<html><head><title>t</title></head><p>x</p>", 35},
        {"<title>t</title>\r\n<link rel=stylesheet href=a.css>\r\n<p>x</p>", 52},
        {"<meta charset=utf-8>hello", 20},
        {"plain text", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanSource(c.text).headEnd, c.headEnd) << c.text;
}

TEST(SourceMap, EveryStartTagCarriesItsSourceRange)
{
    // 日本 is six bytes: offsets count UTF-8 bytes.
    const std::string text = "<p class=a>\xe6\x97\xa5\xe6\x9c\xac<br/></p><!-- <i> --><img src=x>";
    EXPECT_EQ(WithSourceRanges(text),
              "<p data-tagloom2-src=\"0-26\" class=a>\xe6\x97\xa5\xe6\x9c\xac<br data-tagloom2-src=\"17-22\" /></p>"
              "<!-- <i> --><img data-tagloom2-src=\"38-49\" src=x>");
    EXPECT_EQ(WithSourceRanges("no tags < here"), "no tags < here");
}

TEST(SourceMap, EditsInScriptsAndTheHeadNeedAReloadOthersAPatch)
{
    const std::string page = "<html><head><title>T</title><style>p { color: red }</style>"
                             "<script src=a.js></script></head>"
                             "<body><p>text</p><input id=f><script>var n = 0;</script><p>more</p></body></html>";
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string after = page;
        after.replace(after.find(from), from.size(), to);
        return NeedsReload(page, after);
    };
    struct Case {
        const char* from;
        const char* to;
        bool reload;
    } cases[] = {
        {"text", "texts", false},                   // plain text in the body
        {"<p>more", "<p class=x>more", false},      // an attribute
        {"<p>more</p>", "", false},                 // an element removed
        {"<p>text</p>", "<p>text</p><div>new</div>", false},
        {"red", "blue", false},                     // inside a <style>
        {"var n = 0;", "var n = 1;", true},         // inside a <script>
        {"<input id=f>", "<input id=f><script>x()</script>", true}, // a script added
        {"<script>var n = 0;</script>", "", true},  // a script removed
        {"a.js", "b.js", true},                     // a script's attribute
        {"<title>T", "<title>U", true},             // the head outside styles
        {"</style>", "</style><link rel=stylesheet href=s.css>", true},
        {"<style>", "<style media=print>", true},   // the style's own tag
        {"<html>", "<!DOCTYPE html><html>", true},
        {"<body>", "<body class=dark>", false},     // the body tag itself is patched
        // A line pasted or cut right before a script: the texts also read as
        // an edit that starts inside the script's "<", yet the script is
        // unchanged.
        {"<input id=f><script>", "<input id=f><p>x</p><script>", false},
        {"<input id=f><script>", "<script>", false},
        {"<script>var n = 0;</script><p>more", "<script>var n = 0;</script><p>x</p><p>more", false},
        {"<script>var n = 0;</script>", "<script>var n = 0;</script><script>y()</script>", true},
    };
    for (const Case& c : cases) EXPECT_EQ(edit(c.from, c.to), c.reload) << c.from << " -> " << c.to;
    EXPECT_FALSE(NeedsReload(page, page));
}

TEST(SourceMap, APageWithoutHeadOrBodyTagsStillKeepsItsHeadPart)
{
    const std::string page = "<title>T</title><link rel=stylesheet href=a.css><p>x</p>";
    std::string linkEdit = page;
    linkEdit.replace(linkEdit.find("a.css"), 5, "b.css");
    EXPECT_TRUE(NeedsReload(page, linkEdit));
    std::string textEdit = page;
    textEdit.replace(textEdit.find("x</p>"), 1, "xy");
    EXPECT_FALSE(NeedsReload(page, textEdit));
    // Typing at the very start of the body part.
    EXPECT_FALSE(NeedsReload("<p>x</p>", "a<p>x</p>"));
}

TEST(SourceMap, TheEditFoundAndEditsAddedUpCoverExactlyWhatChanged)
{
    // Texts A, B, C: the edit A -> B, then B -> C, added up, is a span that
    // A and C share everything outside of; plain when no markup character
    // came or went.
    struct Case {
        const char* a;
        const char* b;
        const char* c;
        bool plain;
    } cases[] = {
        {"<p>abc</p>", "<p>abxc</p>", "<p>abxyc</p>", true},    // typing on
        {"<p>abc</p><p>def</p>", "<p>abc</p><p>dXef</p>", "<p>aYbc</p><p>dXef</p>", true}, // then before it
        {"<p>abc</p><p>def</p>", "<p>aYbc</p><p>def</p>", "<p>aYbc</p><p>dXef</p>", true}, // then after it
        {"<p>abcdef</p>", "<p>af</p>", "<p>aZZf</p>", true},    // deleted, then typed into the gap
        {"<p>abc</p>", "<p>ab<b>c</p>", "<p>ab<b>c</b></p>", false},
        {"<p>a b</p>", "<p>a \"b</p>", "<p>a \"b</p>", false},
        {"<p>same</p>", "<p>same</p>", "<p>same</p>", true},
    };
    for (const Case& c : cases) {
        const std::string a = c.a, b = c.b, cc = c.c;
        const SourceEdit first = FindEdit(a, b), second = FindEdit(b, cc);
        ASSERT_TRUE(first.known && second.known);
        for (const SourceEdit& e : {MergeEdits(first, second), FindEdit(a, cc)}) {
            SCOPED_TRACE(std::string(c.a) + " -> " + c.c);
            ASSERT_LE(e.start, e.oldEnd);
            ASSERT_LE(e.oldEnd, a.size());
            ASSERT_LE(e.newEnd, cc.size());
            EXPECT_EQ(a.substr(0, e.start), cc.substr(0, e.start));
            EXPECT_EQ(a.substr(e.oldEnd), cc.substr(e.newEnd));
        }
        EXPECT_EQ(MergeEdits(first, second).plain, c.plain) << c.a << " -> " << c.c;
        // The span added up holds the span found directly.
        const SourceEdit merged = MergeEdits(first, second), direct = FindEdit(a, cc);
        EXPECT_LE(merged.start, direct.start);
        EXPECT_GE(merged.oldEnd, direct.oldEnd);
    }
    EXPECT_FALSE(MergeEdits(SourceEdit{}, FindEdit("a", "b")).known) << "an unknown edit stays unknown";
}
