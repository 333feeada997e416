// Colouring cost of opening a large page: a 10 MB code page 932 HTML page is
// loaded into a real editor (EdCtl layer, offscreen) and scrolled to its end,
// which makes the editor style the whole document, with colouring on
// (ApplyEditorSettings with the shipped reserved words) against colouring off
// (the layer with no rules: its lexer styles the page plain) and, for
// reference, an editor without any lexer (nothing is styled, so Scintilla's
// own cost of storing 11 MB of styles is left out). Target: on at most 1.5x
// off.
// Also times typing at the top of the page once styled (one restyle of the
// visible part per keystroke). Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Argument: the Setting folder (default
// ../Setting/ beside this program).
#include "BenchSupport.h"
#include "base/SettingsTypes.h"
#include "base/TextCodec.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "editor/ui/EditorSettingsApply.h"
#include "editor/ui/EmphasisLexer.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::Ms;

// Tags with attributes and values, references, comments over lines and
// Japanese text, as code page 932, at least `bytes` long.
std::string MakePage(std::size_t bytes)
{
    return bench::RepeatRows({
        textcodec::Utf8ToCp932("<div class=\"item\" id=\"row\"><a href=\"http://www.example.com/page.html\">リンク</a>"
                               " &amp; テキスト &#060;サンプル&#062;</div>\r\n"),
        textcodec::Utf8ToCp932("<!-- コメントの一行目\r\n  二行目 <b>太字</b> \"引用\"\r\n-->\r\n"),
        textcodec::Utf8ToCp932("<table width=\"100%\" border=\"0\"><tr><td align=\"left\">日本語のセル</td></tr></table>\r\n"),
        textcodec::Utf8ToCp932("  <p>Plain ASCII paragraph text with a <font color=\"#ff0000\">red</font> word.</p>\r\n"),
        },
        bytes, "<html>\r\n<body>\r\n", "</body>\r\n</html>\r\n");
}

enum class Mode { On, OffNoRules, OffNoLexer };

struct Result {
    double openMs = 0;
    double keystrokeMs = 0;
    long styledTo = 0;
    long length = 0;
};

Result Run(Mode mode, int id, const std::string& page, const std::string& settingFolder)
{
    QWidget parent;
    parent.resize(900, 700);
    EdCtl_Create(id, &parent, 0, 0, 900, 700);
    parent.show();
    EditorControl* e = EdCtl_GetWindow(id);
    if (mode == Mode::OffNoLexer)
        e->setLexer(nullptr);
    else
        EmphasisLexer::Install(*e); // already there when the layer installs it
    QApplication::processEvents();

    Result r;
    const Clock::time_point start = Clock::now();
    if (mode == Mode::On) ApplyEditorSettings(id, EditorSettings(), settingFolder);
    EdCtl_SetText(id, page);
    e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    e->viewport()->repaint(); // painting the last screen styles everything above it
    QApplication::processEvents();
    r.openMs = Ms(Clock::now() - start);
    r.styledTo = e->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    r.length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);

    // Keystrokes near the top, each followed by a paint of the top screen.
    e->SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
    e->viewport()->repaint();
    constexpr int kKeys = 50;
    const Clock::time_point typing = Clock::now();
    for (int k = 0; k < kKeys; ++k) {
        EdCtl_SetSelectionOffsets(id, 20, 20);
        EdCtl_ReplaceSelection(id, k % 2 ? "-" : "<");
        e->viewport()->repaint();
    }
    r.keystrokeMs = Ms(Clock::now() - typing) / kKeys;
    EdCtl_Destroy(id);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string settingFolder =
        argc > 1 ? std::string(argv[1]) : QApplication::applicationDirPath().toStdString() + "/../Setting/";
    EdCtl_Startup(100);
    const std::string page = MakePage(10u * 1024 * 1024);
    std::printf("page: %.1f MB code page 932, setting folder %s\n", page.size() / 1048576.0, settingFolder.c_str());

    constexpr int kRounds = 3;
    const Mode modes[] = {Mode::OffNoLexer, Mode::OffNoRules, Mode::On};
    const char* const names[] = {"off (no lexer)", "off (no rules)", "on"};
    std::vector<Result> best(std::size(modes));
    for (auto& b : best) b.openMs = b.keystrokeMs = 1e99;
    int id = 9000;
    // Rounds alternate the modes so that machine load falls on all alike.
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t m = 0; m < std::size(modes); ++m) {
            const Result r = Run(modes[m], id++, page, settingFolder);
            best[m].openMs = std::min(best[m].openMs, r.openMs);
            best[m].keystrokeMs = std::min(best[m].keystrokeMs, r.keystrokeMs);
            best[m].styledTo = r.styledTo;
            best[m].length = r.length;
        }
    }
    for (std::size_t m = 0; m < std::size(modes); ++m)
        std::printf("%-16s open + scroll to end %8.1f ms (styled %ld of %ld bytes), keystroke at top %6.2f ms\n",
                    names[m], best[m].openMs, best[m].styledTo, best[m].length, best[m].keystrokeMs);
    const double ratio = best[2].openMs / best[1].openMs;
    const double ratioNoLexer = best[2].openMs / best[0].openMs;
    std::printf("on / off = %.2fx (target at most 1.5x: %s); on / no lexer = %.2fx\n", ratio,
                ratio <= 1.5 ? "met" : "NOT met", ratioNoLexer);
    return ratio <= 1.5 ? 0 : 1;
}
