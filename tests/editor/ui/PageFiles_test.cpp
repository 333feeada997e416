// A page's file as the user left it: binary files open only after a question
// and keep every byte through a save without edits, pictures dropped on the
// source become <img> tags, read-only files are overwritten only when the
// user says so, and changes made on disk by another program are noticed.
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "support/ui/AppFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A 1 x 1 PNG: its header holds CR LF, a lone LF and NUL bytes.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                              0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                              0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
                              0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xdd, 0x8d,
                              0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The generator is seeded with 27, so the bytes are the same on every run, and failures can be
// reproduced.
std::string RandomBytes(std::size_t n)
{
    // Each call starts again from the same seed, so noise.bin and large.bin share their first 4096
    // bytes.
    std::mt19937 gen(27);
    std::string s(n, '\0');
    // Each 32-bit output keeps its low 8 bits, so any byte value, NUL, CR and LF included, can
    // appear.
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

// The file-type bits are masked off, so the result can be compared directly with a mode such as
// 0444. If stat fails, st stays zeroed, and the result is 0.
mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A drag-enter goes before the drop, as in a real drag, so whatever the editor decides on entering
// is in place when the drop arrives. Both events go to the viewport, the widget that gets drag
// events in a scroll area.
void Drop(EditorControl* editor, const QStringList& files, QPoint at)
{
    // sendEvent delivers both events synchronously, so the stack-held mime data is alive for each
    // of them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &drop);
}

class PageFiles : public AppFixture {
protected:
    // Every helper goes through the active view, so after Start, or a switch of pages, they act on
    // the page in front.
    CTagloom2View* View() { return Frame().ActiveView(); }
    int Id() { return View()->Editing()->Page.EditorId; }
    // The save goes through the Ctrl+S key on the editor window, so the shortcut path is
    // exercised, not just the save routine.
    void Save() { QTest::keyClick(EdCtl_GetWindow(Id()), Qt::Key_S, Qt::ControlModifier); }
    void Type(const std::string& cp932)
    {
        // Offsets count from 1, so 1,1 puts the caret before the first character, and Type("new")
        // on "<p>old</p>" gives "new<p>old</p>".
        EdCtl_SetSelectionOffsets(Id(), 1, 1);
        EdCtl_ReplaceSelection(Id(), cp932);
    }
    // The program becoming active again, as after a switch to another program.
    void Activate()
    {
        // The test emits the application-state signal itself instead of switching focus.
        // processEvents then lets the handlers prompt or reload before the test checks.
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QApplication::processEvents();
    }
};

TEST_F(PageFiles, BinaryFilesAskFirstAndASaveWithoutEditsKeepsEveryByte)
{
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"dot.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng)},
        {"noise.bin", RandomBytes(4096)},
        {"large.bin", RandomBytes(300 * 1024)}, // looked at beside the decoding
    };
    for (const auto& f : files) {
        WriteFileBytes(dir.File(f.name), f.bytes);
        // The answer is queued before Start because the question comes while the file is being
        // opened.
        prompt.answers = {PromptAnswer::No};
        Start({dir.File(f.name)});
        ASSERT_EQ(prompt.asked.size(), 1u) << f.name;
        EXPECT_EQ(prompt.asked[0].kind, "yesno");
        EXPECT_EQ(prompt.asked[0].text, dir.File(f.name) + "\nバイナリファイルのようです。開きますか？");
        // No must leave no page on this file. Other pages, such as an empty new one, may still
        // exist.
        for (CTagloom2View* v : Frame().Views()) EXPECT_NE(v->Editing()->Page.FilePath, dir.File(f.name)) << "No opened it";
        Shutdown();

        prompt.asked.clear();
        prompt.answers = {PromptAnswer::Yes};
        Start({dir.File(f.name)});
        ASSERT_EQ(View()->Editing()->Page.FilePath, dir.File(f.name));
        // The page is unmodified. After the save the bytes on disk must still match exactly, with
        // no line-end or NUL changes.
        Save();
        EXPECT_EQ(ReadFileBytes(dir.File(f.name)), f.bytes) << f.name;
        // An edit undone is no edit either.
        Type("x");
        // The undo takes the page back to its saved text, so the next save must still give back
        // the original bytes.
        EdCtl_GetWindow(Id())->UndoEdit();
        Save();
        EXPECT_EQ(ReadFileBytes(dir.File(f.name)), f.bytes) << f.name;
        prompt.asked.clear();
        Shutdown();
    }
    // A text page asks nothing.
    WriteFileBytes(dir.File("page.html"), "<p>\x93\xfa\x96\x7b</p>\r\n");
    // The prompt list was cleared at the end of the loop, so an empty list here means the text
    // page asked nothing.
    Start({dir.File("page.html")});
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(View()->Editing()->Page.FilePath, dir.File("page.html"));
}

TEST_F(PageFiles, APictureDroppedOnTheSourceBecomesAnImgTagRelativeToThePage)
{
    // The subdirectory checks that the tag's src is relative to the page's folder, so a path part
    // is kept.
    ASSERT_EQ(::mkdir(dir.File("img").c_str(), 0755), 0);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The space in the file name shows up as %20 in the src.
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.File("img/logo 1.png"))));
    // The file is named .gif but holds PNG data. The tag still gets its size, 8 x 6, from the
    // picture itself.
    ASSERT_TRUE(picture.scaled(8, 6).save(QString::fromStdString(dir.File("dot.gif")), "PNG"));
    WriteFileBytes(dir.File("page.html"), "<p></p>\r\n");
    Start({dir.File("page.html")});
    EditorControl* editor = EdCtl_GetWindow(Id());
    editor->show();
    // Scintilla positions count from 0, so position 3 follows the three bytes of "<p>".
    const long inside = 3; // between <p> and </p>
    const QPoint at(static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, inside)),
                    static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, inside)) + 2);
    // Two pictures in one drop give two tags, in the order they were dropped.
    Drop(editor, {QString::fromStdString(dir.File("img/logo 1.png")), QString::fromStdString(dir.File("dot.gif"))}, at);
    EXPECT_EQ(EdCtl_GetText(Id()), "<p><img src=\"img/logo%201.png\" width=\"30\" height=\"20\" alt=\"\" border=\"0\">"
                                   "<img src=\"dot.gif\" width=\"8\" height=\"6\" alt=\"\" border=\"0\"></p>\r\n");
    EXPECT_EQ(Frame().Views().size(), 1) << "no picture opened as a page";
    EXPECT_TRUE(View()->Editing()->Modified);

    // A drop that holds anything but pictures is not the editor's: nothing goes in.
    WriteFileBytes(dir.File("other.html"), "<p>other</p>");
    const std::string before = EdCtl_GetText(Id());
    // This drop mixes a page with a picture. The text must stay byte for byte as it was.
    Drop(editor, {QString::fromStdString(dir.File("other.html")), QString::fromStdString(dir.File("dot.gif"))}, at);
    EXPECT_EQ(EdCtl_GetText(Id()), before);
}

TEST_F(PageFiles, AReadOnlyFileIsOverwrittenOnlyAfterYesAndKeepsItsMode)
{
    WriteFileBytes(dir.File("ro.html"), "<p>old</p>\r\n");
    ASSERT_EQ(::chmod(dir.File("ro.html").c_str(), 0444), 0);
    Start({dir.File("ro.html")});
    Type("new");
    // No must leave the file untouched and the page still marked modified.
    prompt.answers = {PromptAnswer::No};
    Save();
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].kind, "yesno-default-no");
    EXPECT_EQ(prompt.asked[0].text, dir.File("ro.html") + "\n読み取り専用のファイルです。上書きしますか？");
    EXPECT_EQ(ReadFileBytes(dir.File("ro.html")), "<p>old</p>\r\n");
    EXPECT_TRUE(View()->Editing()->Modified);

    prompt.answers = {PromptAnswer::Yes};
    Save();
    EXPECT_EQ(ReadFileBytes(dir.File("ro.html")), "new<p>old</p>\r\n");
    // After Yes the file is overwritten but keeps its 0444 mode.
    EXPECT_EQ(ModeOf(dir.File("ro.html")), 0444u);
    EXPECT_FALSE(View()->Editing()->Modified);
}

TEST_F(PageFiles, UndoingBackToTheSavedTextClearsTheMark)
{
    WriteFileBytes(dir.File("p.html"), "<p>a</p>\r\n");
    Start({dir.File("p.html")});
    const QString title = QString::fromStdString(dir.File("p.html"));
    EditorControl* editor = EdCtl_GetWindow(Id());
    Type("x");
    // The title's " *" suffix follows whether the text differs from the last saved state.
    EXPECT_EQ(Frame().windowTitle(), title + " *");
    editor->UndoEdit();
    EXPECT_FALSE(View()->Editing()->Modified);
    EXPECT_EQ(Frame().windowTitle(), title);
    editor->RedoEdit();
    EXPECT_EQ(Frame().windowTitle(), title + " *");
    Save(); // the saved text is the new point of reference
    EXPECT_EQ(Frame().windowTitle(), title);
    // After the save, undoing the edit that was saved counts as a change again.
    editor->UndoEdit();
    EXPECT_EQ(Frame().windowTitle(), title + " *");
    editor->RedoEdit();
    EXPECT_EQ(Frame().windowTitle(), title);
}

TEST_F(PageFiles, AChangeOnDiskIsNoticedWhenTheProgramBecomesActive)
{
    WriteFileBytes(dir.File("p.html"), "<p>first</p>\r\n");
    Start({dir.File("p.html")});
    // An activation with nothing changed on disk must not ask.
    Activate();
    EXPECT_TRUE(prompt.asked.empty()) << "nothing changed yet";

    // Without edits: Yes reloads.
    WriteFileBytes(dir.File("p.html"), "<p>second version</p>\r\n");
    prompt.answers = {PromptAnswer::Yes};
    Activate();
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].kind, "yesno");
    EXPECT_EQ(prompt.asked[0].text, dir.File("p.html") + "\nが他のプログラムで変更されました。再読み込みしますか？");
    EXPECT_EQ(EdCtl_GetText(Id()), "<p>second version</p>\r\n");
    EXPECT_FALSE(View()->Editing()->Modified);
    // The page's temporary preview file is rewritten with the reloaded text as well.
    EXPECT_NE(ReadFileBytes(View()->Editing()->Page.TempPath).find("<p>second version</p>"), std::string::npos)
        << "the preview follows";

    // With edits: a warning whose No keeps the page's text, and asks no more
    // about that version of the file.
    Type("mine");
    // The new content differs from the page's last known version, so the warning comes up even
    // though the page has unsaved edits.
    WriteFileBytes(dir.File("p.html"), "<p>third version, longer</p>\r\n");
    prompt.asked.clear();
    prompt.answers = {PromptAnswer::No};
    Activate();
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].kind, "yesno-default-no");
    EXPECT_EQ(prompt.asked[0].text, dir.File("p.html")
                                        + "\nが他のプログラムで変更されました。\nこのページの変更を捨てて再読み込みしますか？");
    // No keeps the edited text ("mine" in front of the second version) and the modified mark.
    EXPECT_EQ(EdCtl_GetText(Id()), "mine<p>second version</p>\r\n");
    EXPECT_TRUE(View()->Editing()->Modified);
    // The second activation sees the same file version that was already answered, so there is no
    // second question.
    Activate();
    EXPECT_EQ(prompt.asked.size(), 1u);

    // Our own save is no change from outside.
    Save();
    // The page's own save updates what is known about the file, so the next activation asks
    // nothing.
    Activate();
    EXPECT_EQ(prompt.asked.size(), 1u);
}

TEST_F(PageFiles, OpeningAnOpenFileAgainBringsItsPageToTheFront)
{
    WriteFileBytes(dir.File("a.html"), "a");
    WriteFileBytes(dir.File("b.html"), "b");
    // The symlink gives a third name for a.html.
    ASSERT_EQ(::symlink(dir.File("a.html").c_str(), dir.File("link.html").c_str()), 0);
    Start({dir.File("a.html"), dir.File("b.html")});
    ASSERT_EQ(Frame().Views().size(), 2);
    ASSERT_EQ(View()->Editing()->Page.FilePath, dir.File("b.html"));
    // The direct path, a path through "./" and the symlink must each find the open a.html.
    for (const std::string& name : {dir.File("a.html"), dir.Path() + "./a.html", dir.File("link.html")}) {
        // Opening b.html first puts it in front, so each pass checks that a.html is brought
        // forward and not opened twice.
        app->OpenPath(dir.File("b.html"));
        app->OpenPath(name);
        QApplication::processEvents();
        EXPECT_EQ(Frame().Views().size(), 2) << name;
        EXPECT_EQ(View()->Editing()->Page.FilePath, dir.File("a.html")) << name;
    }
}

} // namespace
