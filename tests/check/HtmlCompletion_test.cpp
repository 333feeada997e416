/*
 * Tests HTML completion. Analyse reads the text before the caret and returns a Context: its kind,
 * the element, the attribute, and the length of the word typed so far. Choices turns a Context
 * into the list to offer, lower- or upper-cased by its flag. InnermostOpen finds the element a
 * "</" would close. htmltable::AllowsAttribute answers whether an element takes an attribute.
 */
#include "check/HtmlCompletion.h"
#include "check/HtmlTable.h"

#include <gtest/gtest.h>

#include <algorithm>

using htmlcomplete::Analyse;
using htmlcomplete::Context;
using htmlcomplete::Kind;

// The last Context field counts only the current word's characters, after "<" or a blank. For
// example, "<table bor" gives 3 and "<a rel=\"noopener nor" gives 3 for "nor".
TEST(HtmlCompletion, ContextAtTheCaret)
{
    struct Case {
        const char* before;
        Context context;
    } cases[] = {
        {"<", {Kind::ElementName, "", "", 0}},
        {"text <ta", {Kind::ElementName, "", "", 2}},
        {"<TA", {Kind::ElementName, "", "", 2}},
        {"a < b", {Kind::None, "", "", 0}},                          // "<" then a blank: no tag
        {"<table ", {Kind::AttributeName, "table", "", 0}},
        {"<table bor", {Kind::AttributeName, "table", "", 3}},
        {"<TABLE\r\n  width=\"1\" b", {Kind::AttributeName, "table", "", 1}},
        {"<a href=\"x\" target=\"", {Kind::AttributeValue, "a", "target", 0}},
        {"<a target='_b", {Kind::AttributeValue, "a", "target", 2}},
        {"<a rel=\"noopener nor", {Kind::AttributeValue, "a", "rel", 3}},
        {"<input type=", {Kind::AttributeValue, "input", "type", 0}},
        {"<input type=ch", {Kind::AttributeValue, "input", "type", 2}},
        {"<a href=\"x\">", {Kind::None, "", "", 0}},                  // after the tag
        {"<a href=\"x\">link", {Kind::None, "", "", 0}},
        {"<a title=\"a>b\" ", {Kind::None, "", "", 0}},               // a ">" in a value ends the look-back
        {"<!-- ", {Kind::None, "", "", 0}},
        {"<table><tr><td>x</", {Kind::CloseTag, "td", "", 0}},
        {"<table><tr><td>x</td></", {Kind::CloseTag, "tr", "", 0}},
        {"<p>x</p></", {Kind::None, "", "", 0}},                      // nothing open
    };
    for (const Case& c : cases) EXPECT_EQ(Analyse(c.before), c.context) << c.before;
}

// Void and self-closed elements never count as open, comments and declarations are skipped, and
// names match in any case.
TEST(HtmlCompletion, InnermostOpenElement)
{
    struct Case {
        const char* before;
        const char* open;
    } cases[] = {
        {"<div><p>", "p"},
        {"<div><p>x</p>", "div"},
        {"<div><br><img src=\"a\"><input>", "div"},                  // void elements
        {"<div><span/>", "div"},                                     // self-closed
        {"<DIV><Span>x</SPAN>", "div"},                              // any case
        {"<ul><li>a</li><li>b", "li"},
        {"<div><!-- <p> -->", "div"},                                // commented out
        {"<div><!DOCTYPE html>", "div"},
        {"<div></div>", ""},
        {"", ""},
        {"<table><tr><td></td></tr></table></body>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(htmlcomplete::InnermostOpen(c.before), c.open) << c.before;
}

TEST(HtmlCompletion, ChoicesFollowTheTableAndTheCaseOption)
{
    // The flag true gives lower-case names. False gives upper case, as "TABLE" below.
    const auto elements = htmlcomplete::Choices({Kind::ElementName, "", "", 0}, true);
    EXPECT_TRUE(std::is_sorted(elements.begin(), elements.end()));
    EXPECT_NE(std::find(elements.begin(), elements.end(), "table"), elements.end());
    const auto upper = htmlcomplete::Choices({Kind::ElementName, "", "", 0}, false);
    EXPECT_NE(std::find(upper.begin(), upper.end(), "TABLE"), upper.end());

    // The element's own and the global attributes, each once.
    const auto img = htmlcomplete::Choices({Kind::AttributeName, "img", "", 0}, true);
    for (const char* a : {"src", "alt", "srcset", "class", "id", "lang"})
        EXPECT_EQ(std::count(img.begin(), img.end(), a), 1) << a;
    EXPECT_EQ(std::count(img.begin(), img.end(), "href"), 0);
    // An element the table lacks still gets the global attributes, here upper-cased.
    const auto unknown = htmlcomplete::Choices({Kind::AttributeName, "blah", "", 0}, false);
    EXPECT_NE(std::find(unknown.begin(), unknown.end(), "CLASS"), unknown.end());

    // Values keep the table's order: ja first for lang.
    struct Case {
        const char* element;
        const char* attribute;
        const char* first;
        const char* also;
    } values[] = {
        {"html", "lang", "ja", "en"},
        {"p", "lang", "ja", "ko"},
        {"a", "target", "_blank", "_top"},
        {"input", "type", "text", "checkbox"},
        {"button", "type", "submit", "button"},
        {"link", "rel", "stylesheet", "icon"},
        {"meta", "charset", "UTF-8", "Shift_JIS"},
    };
    for (const auto& v : values) {
        const auto list = htmlcomplete::Choices({Kind::AttributeValue, v.element, v.attribute, 0}, false);
        ASSERT_FALSE(list.empty()) << v.attribute;
        EXPECT_EQ(list.front(), v.first) << v.attribute;
        EXPECT_NE(std::find(list.begin(), list.end(), v.also), list.end()) << v.attribute;
    }
    // An attribute with no value list, like href, offers nothing.
    EXPECT_TRUE(htmlcomplete::Choices({Kind::AttributeValue, "a", "href", 0}, true).empty());
    // A close tag offers just the innermost open element, cased by the flag.
    EXPECT_EQ(htmlcomplete::Choices({Kind::CloseTag, "td", "", 0}, false), std::vector<std::string>{"TD"});
}

// The data- and aria- prefixes are allowed on any element, and an unknown hyphenated element still
// takes the global attributes.
TEST(HtmlTable, AllowedAttributes)
{
    struct Case {
        const char* element;
        const char* attribute;
        bool allowed;
    } cases[] = {
        {"img", "loading", true}, {"IMG", "SrcSet", true}, {"p", "data-anything", true}, {"p", "aria-label", true},
        {"div", "role", true},    {"p", "inputmode", true}, {"p", "colour", false},       {"p", "href", false},
        {"x-custom", "class", true},
    };
    for (const Case& c : cases) EXPECT_EQ(htmltable::AllowsAttribute(c.element, c.attribute), c.allowed) << c.attribute;
}

// A "</" deep in a long page looks back only to the open element, and a
// name typed deep in a long text does not scan the page for a tag.
TEST(HtmlCompletion, LongPagesAreSafe)
{
    // 20000 closed paragraphs leave only the outer div open at the end.
    std::string page = "<html><body><div>";
    for (int i = 0; i < 20000; ++i) page += "<p>line <b>bold</b> text</p>\r\n";
    EXPECT_EQ(Analyse(page + "</"), (Context{Kind::CloseTag, "div", "", 0}));
    // A 40000-character word after "<p " gives the default Context, so no list is offered.
    EXPECT_EQ(Analyse(page + "<p " + std::string(40000, 'x')), Context{});
}
