/*
 * Checks that HTML-like text in the editor takes the colours given in EditorSettings. Each test
 * makes an editor in a new parent widget and calls ApplyEditorSettings, which turns the colour
 * keys and the words in the keyword files into the editor's element colours and emphasis rules.
 * The test then loads text and reads colours back with ColourAt. ColourAt finishes styling from
 * where Scintilla stopped and returns the foreground of the style at a UTF-8 byte. DistinctColours
 * gives every key its own value, so each probed colour shows which rule styled that byte. Replace
 * edits through the EdCtl selection calls, so the recolouring after a change is what gets checked.
 */
#include "editor/KeywordFiles.h"
#include "base/TextCodec.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "editor/ui/EditorSettingsApply.h"
#include "editor/ui/EmphasisLexer.h"

#include "support/TempFolder.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Every key its own colour, so a style's colour names the key it came from.
EditorSettings DistinctColours()
{
    EditorSettings s;
    s.COLBACK = 0xfefefe;
    s.COLSTR = 0x010101;
    s.COLTAG = 0x0000c1;
    s.COLZOKUSEI = 0x00c200;
    s.COLCOMMENT = 0xc30000;
    s.COLSPECIAL = 0x00c4c4;
    s.COLCARET = 0xc500c5;
    s.COLYOYAKUZOKUSEI = 0x123456;
    s.COLYOYAKUTAG = 0x654321;
    s.COLOTHER = 0x777777;
    return s;
}

std::string ShippedSettingFolder()
{
    // Tests that need real reserved words read the keyword files from the Setting folder under the
    // build directory named by TAGLOOM2_BUILD_DIR.
    return std::string(TAGLOOM2_BUILD_DIR) + "/Setting/";
}

class ColouringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // EdCtl_Create refuses an id that is already registered, so each test takes the next
        // number from a counter shared by every test in the process.
        static int nextId = 7000;
        id = nextId++;
        parent = std::make_unique<QWidget>();
        parent->resize(640, 480);
        // An ASSERT inside SetUp stops the test before the body runs, so no test uses an editor
        // whose creation failed.
        ASSERT_EQ(EdCtl_Create(id, parent.get(), 0, 0, 640, 480), 0);
        parent->show();
        editor = EdCtl_GetWindow(id);
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override { EdCtl_Destroy(id); }

    // The colour drawn at the first byte of the n-th `what` (plus `within`),
    // after styling everything as scrolling through the page would.
    unsigned ColourAt(const std::string& what, int within = 0, int nth = 0)
    {
        // The search runs over the widget's UTF-8 text, so `what`, `within` and the positions
        // passed to Scintilla are UTF-8 bytes, not the CP932 offsets the EdCtl calls use.
        const QByteArray utf8 = editor->text().toUtf8();
        qsizetype at = -1;
        // Each pass searches from one byte after the previous hit, so nth = 0 finds the first
        // occurrence and nth = 10 the eleventh; a miss leaves -1, which the EXPECT below reports.
        for (int k = 0; k <= nth; ++k) at = utf8.indexOf(QByteArray::fromStdString(what), at + 1);
        EXPECT_GE(at, 0) << what;
        // From where styling stopped, as painting the page down to its end does
        // (colourising from 0 would restyle everything and hide a wrong resume).
        const long styledTo = editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
        // An end of -1 asks Scintilla to style through to the end of the document.
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(styledTo), -1L);
        const long style = editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(at + within));
        // Only the low 24 bits are kept, so the result compares directly with the colour values
        // stored in EditorSettings.
        return static_cast<unsigned>(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style)) & 0xFFFFFF;
    }

    void Replace(const std::string& what, const std::string& with, int nth = 0)
    {
        // The text comes back as CP932 bytes, so `at` is already an EdCtl offset minus one.
        const std::string text = EdCtl_GetText(id);
        std::size_t at = std::string::npos;
        // `at` starts at npos, and npos + 1 wraps to 0, so the first search begins at the start of
        // the text.
        for (int k = 0; k <= nth; ++k) at = text.find(what, at + 1);
        ASSERT_NE(at, std::string::npos) << what;
        // EdCtl offsets are 1-based with an exclusive end. For example, "<body" sits at byte 8
        // after "<html>\r\n", so the selection is 9 to 14.
        EdCtl_SetSelectionOffsets(id, static_cast<int>(at) + 1, static_cast<int>(at + what.size()) + 1);
        EdCtl_ReplaceSelection(id, with);
    }

    int id = 0;
    std::unique_ptr<QWidget> parent;
    EditorControl* editor = nullptr;
    // Each test starts from the distinct colours and may change `s` before applying it.
    EditorSettings s = DistinctColours();
};

TEST_F(ColouringTest, EveryEditorGetsTheLexer)
{
    EXPECT_NE(qobject_cast<EmphasisLexer*>(editor->lexer()), nullptr);
    // Install on an editor that already has the lexer returns that same lexer.
    EXPECT_EQ(EmphasisLexer::Install(*editor), editor->lexer()); // never a second one
}

TEST_F(ColouringTest, ApplySendsTheLookAndTheRulesInOrder)
{
    TempFolder dir;
    // The tag file ends with a line break and the attribute file does not, so both file endings
    // must yield their words. "style" is in both files, so it gives one tag rule and one attribute
    // rule.
    WriteFileBytes(dir.File("html_tag.txt"), "table\r\nstyle\r\n");
    WriteFileBytes(dir.File("html_attribute.txt"), "width\r\nstyle");
    ApplyEditorSettings(id, s, dir.Path());

    // Elements 16 and 17 are compared with the editor's own values, so their colours are not
    // checked here.
    const unsigned want[EditorControl::kElementCount] = {
        s.COLOTHER, s.COLOTHER, s.COLOTHER, s.COLCARET, s.COLOTHER,   s.COLOTHER, s.COLSTR,
        s.COLOTHER, s.COLOTHER, s.COLBACK,  s.COLSTR,   s.COLBACK,    s.COLSTR,   s.COLOTHER,
        s.COLZOKUSEI, s.COLZOKUSEI, editor->ElementColour(16), editor->ElementColour(17), s.COLBACK};
    for (int e = 0; e < EditorControl::kElementCount; ++e) EXPECT_EQ(editor->ElementColour(e), want[e]) << e;

    struct Want {
        const char* begin;
        const char* end;
        int kind;
        unsigned colour;
        int extra;
        int level;
        int flags;
    };
    // The rules must come back in exactly this order: the four ranges first, then one rule for
    // each keyword.
    const Want rules[] = {
        {"<!--", "-->", 4, s.COLCOMMENT, 0, 6, 0},
        {"<", ">", 3, s.COLTAG, 0, 1, 2},
        {"\"", "\"", 3, s.COLZOKUSEI, 0, 3, 0},
        {"&", ";", 3, s.COLSPECIAL, 0, 1, 0},
        {"width", nullptr, 1, s.COLYOYAKUZOKUSEI, 0x0100000A, 2, 0},
        {"table", nullptr, 1, s.COLYOYAKUTAG, 0x0100000A, 2, 0},
        {"style", nullptr, 1, s.COLYOYAKUTAG, 0x0100000A, 2, 0},
        {"style", nullptr, 1, s.COLYOYAKUZOKUSEI, 0x0100000A, 2, 0},
    };
    const auto& got = editor->EmphasisRules();
    ASSERT_EQ(got.size(), std::size(rules));
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].begin, rules[i].begin);
        EXPECT_EQ(got[i].end.has_value(), rules[i].end != nullptr);
        // The guard keeps a missing `end` from being dereferenced after the has_value check has
        // already failed.
        if (rules[i].end && got[i].end) {
            EXPECT_EQ(*got[i].end, rules[i].end);
        }
        EXPECT_EQ(got[i].kind, rules[i].kind);
        EXPECT_EQ(got[i].colour, rules[i].colour);
        EXPECT_EQ(got[i].extra, rules[i].extra);
        EXPECT_EQ(got[i].level, rules[i].level);
        EXPECT_EQ(got[i].flags, rules[i].flags);
    }

    // Applying again replaces the rules rather than adding to them.
    ApplyEditorSettings(id, s, dir.Path());
    EXPECT_EQ(editor->EmphasisRules().size(), std::size(rules));
    // One keyword file gone: the four ranges stay, no reserved words.
    std::remove(dir.File("html_attribute.txt").c_str());
    ApplyEditorSettings(id, s, dir.Path());
    // The result is the four range rules alone, which means the tag words from the file that still
    // exists are dropped as well.
    EXPECT_EQ(editor->EmphasisRules().size(), 4u);
}

struct SwitchCase {
    const char* name;
    int http, https, ftp, mail, rightTurn, ruler, gyoNo;
    // Bit mask of clickable address kinds: http alone gives 2, https alone gives 4, ftp with mail
    // gives 9, and all four together give 15.
    int addressKinds;
};

TEST_F(ColouringTest, SwitchesReachTheEditor)
{
    const SwitchCase cases[] = {
        {"defaults", 1, 1, 1, 1, 0, 1, 1, 15},
        {"no clickable kinds", 0, 0, 0, 0, 0, 1, 1, 0},
        {"mail and ftp only, wrap, no ruler, no numbers", 0, 0, 1, 1, 1, 0, 0, 9},
        {"http only", 1, 0, 0, 0, 0, 0, 1, 2},
        {"https only", 0, 1, 0, 0, 1, 1, 0, 4},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.HTTP = c.http;
        s.HTTPS = c.https;
        s.FTP = c.ftp;
        s.MAIL = c.mail;
        s.RIGHTTURN = c.rightTurn;
        s.RULER = c.ruler;
        s.GYONO = c.gyoNo;
        // The face and size are set in every case, so each round also checks that the requested
        // face is kept as it was given.
        s.FONT = "Noto Sans Mono CJK JP";
        s.SIZE = 13;
        ApplyEditorSettings(id, s, ShippedSettingFolder());
        EXPECT_EQ(editor->AddressKinds(), c.addressKinds);
        EXPECT_EQ(editor->WrapsAtEdge(), c.rightTurn == 1);
        EXPECT_EQ(editor->RulerVisible(), c.ruler == 1);
        EXPECT_EQ(editor->LineNumbersVisible(), c.gyoNo == 1);
        EXPECT_EQ(editor->EditorFont().pointSize(), 13);
        EXPECT_EQ(editor->RequestedFace(), QStringLiteral("Noto Sans Mono CJK JP"));
    }
}

// A page whose comment opens at its top and closes far below.
std::string LongPage()
{
    std::string page = "<html>\r\n<body bgcolor=\"#ffffff\">\r\n";
    // Each of the 600 lines holds a reserved tag, a reserved attribute, a quoted value and an
    // entity. This gives the comment below a long run of text above it.
    for (int i = 0; i < 600; ++i) page += "<table width=\"" + std::to_string(i) + "\">&amp; text</table>\r\n";
    page += "<!-- long comment\r\n";
    // The lines inside the comment also contain tags, quotes and entities, which must all stay in
    // the comment colour.
    for (int i = 0; i < 600; ++i) page += "<p class=\"c\">line " + std::to_string(i) + " &lt;</p>\r\n";
    page += "end of comment -->\r\n<td class=\"last\">&copy;</td>\r\n";
    return page;
}

TEST_F(ColouringTest, EachKindOfTextHasTheColourOfItsKey)
{
    ApplyEditorSettings(id, s, ShippedSettingFolder());
    EdCtl_SetText(id, LongPage());
    struct Probe {
        const char* what;
        int within;
        int nth;
        unsigned EditorSettings::*key;
    };
    // `within` picks a byte inside the match. "<html>" + 1 is the 'h' of the reserved tag, and + 5
    // is its '>'. "end of comment -->" + 16 is the second '-' of the closing delimiter.
    const Probe probes[] = {
        {"<html>", 0, 0, &EditorSettings::COLTAG},
        {"<html>", 1, 0, &EditorSettings::COLYOYAKUTAG},
        {"<html>", 5, 0, &EditorSettings::COLTAG},
        {"bgcolor", 0, 0, &EditorSettings::COLYOYAKUZOKUSEI},
        {"\"#ffffff\"", 3, 0, &EditorSettings::COLZOKUSEI},
        {"=\"#ffffff\"", 0, 0, &EditorSettings::COLTAG},
        {"&amp;", 2, 10, &EditorSettings::COLSPECIAL},
        {" text<", 2, 10, &EditorSettings::COLSTR},
        {"<!-- long", 0, 0, &EditorSettings::COLCOMMENT},
        {"<p class", 3, 300, &EditorSettings::COLCOMMENT},
        {"&lt;", 1, 599, &EditorSettings::COLCOMMENT},
        {"end of comment -->", 16, 0, &EditorSettings::COLCOMMENT},
        {"<td class", 1, 0, &EditorSettings::COLYOYAKUTAG},
        {"class=\"last\"", 1, 0, &EditorSettings::COLYOYAKUZOKUSEI},
        {"\"last\"", 1, 0, &EditorSettings::COLZOKUSEI},
        {"&copy;", 3, 0, &EditorSettings::COLSPECIAL},
    };
    // The pointer to member picks which colour key of `s` each probe expects.
    for (const Probe& p : probes) EXPECT_EQ(ColourAt(p.what, p.within, p.nth), s.*p.key) << p.what << " #" << p.nth;
}

TEST_F(ColouringTest, EditsFarAboveRecolourWhatFollows)
{
    ApplyEditorSettings(id, s, ShippedSettingFolder());
    EdCtl_SetText(id, LongPage());
    // Both probes are checked before any edit, so a later failure must come from the recolouring
    // and not from the first styling.
    ASSERT_EQ(ColourAt("<table width", 1, 400), s.COLYOYAKUTAG);
    ASSERT_EQ(ColourAt("<td class", 1), s.COLYOYAKUTAG);

    // Open a comment at the top: everything down to the old comment's end is comment.
    Replace("<body", "<!-- <body");
    // The comment opened by the edit runs through the old "<!-- long comment" and ends at the
    // first "-->" below it, so the 401st table line is now comment.
    EXPECT_EQ(ColourAt("<table width", 1, 400), s.COLCOMMENT);
    EXPECT_EQ(ColourAt("&amp;", 1, 599), s.COLCOMMENT);
    // The closing tag after the old comment's end stays a reserved tag, which shows that restyling
    // stops where the comment closes.
    EXPECT_EQ(ColourAt("<td class", 1), s.COLYOYAKUTAG);

    // Close it again on the same line.
    Replace("<!-- <body", "<!-- --> <body");
    EXPECT_EQ(ColourAt("<table width", 1, 400), s.COLYOYAKUTAG);
    EXPECT_EQ(ColourAt("&amp;", 1, 599), s.COLSPECIAL);

    // Typing inside the long comment keeps it a comment below the edit.
    Replace("line 300 ", "line 300 <b>\"x\" ");
    // The tag and quotes typed inside the comment must not open their own ranges.
    EXPECT_EQ(ColourAt("<b>\"x\"", 0), s.COLCOMMENT);
    EXPECT_EQ(ColourAt("<p class", 3, 500), s.COLCOMMENT);

    // Remove the comment's end far below its start: the rest of the page is comment.
    Replace("end of comment -->", "end of comment");
    EXPECT_EQ(ColourAt("<td class", 1), s.COLCOMMENT);
    EXPECT_EQ(ColourAt("&copy;", 3), s.COLCOMMENT);

    // Undo brings the end back, and the colours with it.
    EdCtl_Undo(id);
    EXPECT_EQ(ColourAt("<td class", 1), s.COLYOYAKUTAG);
    EXPECT_EQ(ColourAt("&copy;", 3), s.COLSPECIAL);
}

TEST_F(ColouringTest, StyleColoursSurviveLookChangesAndRulesGoAway)
{
    ApplyEditorSettings(id, s, ShippedSettingFolder());
    EdCtl_SetText(id, "<font size=\"3\">&amp;</font>\r\n");
    // Element 6 is the plain text colour, and here it is set to a colour that no rule uses.
    EdCtl_SetColor(id, 6, 0x0a0b0c, 0); // resets every style to the default
    EdCtl_SetFont(id, "Noto Sans Mono CJK JP", 15, 1);
    EXPECT_EQ(ColourAt("\"3\""), s.COLZOKUSEI);
    EXPECT_EQ(ColourAt("size"), s.COLYOYAKUZOKUSEI);
    EXPECT_EQ(ColourAt("&amp;", 2), s.COLSPECIAL);

    // Rules changed to other colours repaint the styled text.
    EditorSettings other = s;
    other.COLTAG = 0x0d0e0f;
    other.COLYOYAKUTAG = 0x102030;
    ApplyEditorSettings(id, other, ShippedSettingFolder());
    EXPECT_EQ(ColourAt("<font"), other.COLTAG);
    // The first "font" is the name inside "<font", one byte after the '<' probed above.
    EXPECT_EQ(ColourAt("font"), other.COLYOYAKUTAG);

    EdCtl_ClearEmphasis(id, 0);
    // With the rules cleared, all text falls back to the plain string colour.
    EXPECT_EQ(ColourAt("<font"), other.COLSTR);
    EXPECT_EQ(ColourAt("&amp;", 2), other.COLSTR);
}

TEST_F(ColouringTest, JapaneseTextKeepsColoursAligned)
{
    ApplyEditorSettings(id, s, ShippedSettingFolder());
    // The text goes in as CP932, where each of these wide characters is two bytes but three bytes
    // in UTF-8. The colours must still land on the right UTF-8 bytes.
    EdCtl_SetText(id, textcodec::Utf8ToCp932("<!-- サンプル -->\r\n<font face=\"ＭＳ ゴシック\">サンプル&nbsp;</font>\r\n"));
    EXPECT_EQ(ColourAt(" -->", 2), s.COLCOMMENT);
    EXPECT_EQ(ColourAt("face"), s.COLYOYAKUZOKUSEI);
    // Offset 9 is the last of the four wide characters, which is still inside the quoted value.
    EXPECT_EQ(ColourAt("ゴシック\"", 9), s.COLZOKUSEI);
    // This only matches in the font line, because the copy inside the comment is followed by a
    // space. Offset 3 is its second character.
    EXPECT_EQ(ColourAt("サンプル&", 3), s.COLSTR);
    EXPECT_EQ(ColourAt("&nbsp;"), s.COLSPECIAL);
    EXPECT_EQ(ColourAt("</font>", 2), s.COLYOYAKUTAG);
}

} // namespace
