#include "support/ui/AppFixture.h"

#include "base/TextCodec.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"

#include <QApplication>

void AppFixture::Start(const std::vector<std::string>& arguments, int nkfState)
{
    app = std::make_unique<CTagloom2App>(dir.File("tagloom2"), nkfState, &prompt);
    ASSERT_TRUE(app->InitInstance(arguments));
    QApplication::processEvents();
}

void AppFixture::WriteIni(const std::string& lines)
{
    std::string crlf;
    for (char c : lines) {
        if (c == '\n') crlf += "\r\n";
        else crlf += c;
    }
    WriteFileBytes(IniPath(), textcodec::Utf8ToCp932(crlf));
}

void AppFixture::Shutdown()
{
    if (app) app->DestroyMainFrame();
    QApplication::processEvents();
    // processEvents leaves deleteLater's work for a loop that never comes in a
    // test; the pages' editors would outlive the program object and keep their
    // ids, which the next test's program hands out again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
}

void AppFixture::TearDown()
{
    // Close without questions: answer No to anything still modified.
    if (app && app->MainFrame()) {
        for (CTagloom2View* view : app->MainFrame()->Views())
            if (EditingContent* page = view->Editing()) page->Modified = false; // the FTP page has no text
    }
    Shutdown();
}
