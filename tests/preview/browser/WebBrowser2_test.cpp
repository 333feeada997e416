/*
 * Tests CWebBrowser2, a QWebEngineView-based preview: how pages without a charset are decoded, how
 * relative pictures resolve, how Refresh reloads and keeps the scroll place, and how offline mode
 * blocks HTTP. Browser creates a shown 500×300 view and loads synchronously by waiting for
 * loadFinished. PictureServer serves a PNG on loopback and counts requests, so the offline test
 * can prove nothing went out.
 */
#include "preview/webengine/WebBrowser2.h"
#include "support/ui/BrowserWait.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One bound, in milliseconds, for every load, wait and script evaluation below.
constexpr int kLoadMs = 20000;

QVariant Eval(CWebBrowser2& b, const QString& script) { return EvalScript(b, script, kLoadMs); }

struct Browser {
    std::unique_ptr<CWebBrowser2> view = std::make_unique<CWebBrowser2>();
    Browser()
    {
        view->resize(500, 300);
        view->show();
    }
    bool Load(const std::string& path)
    {
        bool finished = false, ok = false;
        // The lambda captures locals by reference, so the connection is removed before returning;
        // a later loadFinished would otherwise write to dead stack variables.
        auto c = QObject::connect(view.get(), &QWebEngineView::loadFinished, [&](bool r) {
            finished = true;
            ok = r;
        });
        view->Navigate2(path);
        const bool in = WaitUntil([&] { return finished; }, kLoadMs);
        QObject::disconnect(c);
        // True only when loadFinished arrived within kLoadMs and reported success.
        return in && ok;
    }
};

// A loopback HTTP server that answers every request with a small PNG and
// counts the requests.
class PictureServer : public QObject {
public:
    PictureServer()
    {
        picture_ = QByteArray::fromStdString(ReadFileBytes(TestDataPath("preview/img/dot.png")));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection, since one newConnection signal can stand for
            // several.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Answers once the header's blank line has been read, with Content-Length and
                    // Connection: close, then disconnects.
                    if (!s->readAll().contains("\r\n\r\n")) return;
                    ++requests;
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                             QByteArray::number(picture_.size()) + "\r\nConnection: close\r\n\r\n" + picture_);
                    s->disconnectFromHost();
                });
            }
        });
        // With no port given the system picks a free one; if listening fails, Port() gives 0,
        // which the offline test rejects.
        server_.listen(QHostAddress::LocalHost);
    }
    quint16 Port() const { return server_.serverPort(); }
    int requests = 0;

private:
    QTcpServer server_;
    QByteArray picture_;
};

} // namespace

// innerText of #jp shows the decoding, and document.URL must be the fixture's own file URL.
TEST(WebBrowser2, PagesWithoutCharsetReadAsShiftJisOthersAsDeclared)
{
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {
        {"preview/sjis_nocharset.html", "日本語のページです。表示とソフト、能力。"},
        // Half-width katakana alone look like Western text to the engine's guess.
        {"preview/kana_nocharset.html", "ﾌﾟﾚﾋﾞｭｰ ﾃｽﾄ"},
        {"preview/utf8_meta.html", "日本語とéè"},
    };
    for (const Case& c : cases) {
        Browser b;
        ASSERT_TRUE(b.Load(TestDataPath(c.file))) << c.file;
        EXPECT_EQ(Eval(*b.view, "document.getElementById('jp').innerText").toString().toStdString(), c.text)
            << c.file;
        EXPECT_EQ(Eval(*b.view, "document.URL").toString(), QUrl::fromLocalFile(QString::fromStdString(TestDataPath(c.file))).toString())
            << "relative links resolve against the file itself";
    }
}

TEST(WebBrowser2, ImageInASubfolderResolvesBesideThePage)
{
    Browser b;
    ASSERT_TRUE(b.Load(TestDataPath("preview/sjis_nocharset.html")));
    // naturalWidth is read only once the image reports complete; 7 is dot.png's width.
    ASSERT_TRUE(WaitUntil([&] { return Eval(*b.view, "document.getElementById('dot').complete").toBool(); }, kLoadMs));
    EXPECT_EQ(Eval(*b.view, "document.getElementById('dot').naturalWidth").toInt(), 7);
}

// Scrolls to 1234, rewrites the file, then asks for three refreshes: two refreshed signals, the
// new text, and the old scroll place back within 3 s are expected.
TEST(WebBrowser2, RefreshRereadsTheFileAndKeepsTheScrollPosition)
{
    TempFolder dir;
    const std::string path = dir.File("Tagview0000.html");
    auto page = [](const char* marker) {
        return std::string("<html><body><p id=m>") + marker +
               "</p><div style=\"height:5000px\"></div></body></html>";
    };
    WriteFileBytes(path, page("first"));
    Browser b;
    ASSERT_TRUE(b.Load(path));
    Eval(*b.view, "window.scrollTo(0, 1234)");
    ASSERT_EQ(Eval(*b.view, "window.scrollY").toInt(), 1234);

    WriteFileBytes(path, page("second"));
    int refreshes = 0;
    QObject::connect(b.view.get(), &CWebBrowser2::refreshed, [&](bool ok) {
        EXPECT_TRUE(ok);
        ++refreshes;
    });
    b.view->Refresh();
    // Asked again while the first one runs: folded into one more reload.
    b.view->Refresh();
    b.view->Refresh();
    ASSERT_TRUE(WaitUntil([&] { return refreshes == 2; }, kLoadMs));
    EXPECT_EQ(Eval(*b.view, "document.getElementById('m').textContent").toString(), "second");
    EXPECT_TRUE(WaitUntil([&] { return Eval(*b.view, "window.scrollY").toInt() == 1234; }, 3000))
        << "scrollY is " << Eval(*b.view, "window.scrollY").toInt();
    // Extra event time lets a third refreshed signal show up if the folding failed.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_EQ(refreshes, 2);
}

// An online view first proves the server answers; the offline view must then get width 0 for the
// HTTP picture, 7 for the data URL one, and add no requests.
TEST(WebBrowser2, OfflineBlocksHttpButNotFileOrDataPictures)
{
    PictureServer server;
    ASSERT_NE(server.Port(), 0);
    TempFolder dir;
    const std::string path = dir.File("p.html");
    const QByteArray dataUrl = "data:image/png;base64," +
                               QByteArray::fromStdString(ReadFileBytes(TestDataPath("preview/img/dot.png"))).toBase64();
    // The image URL carries the server's actual port, so any request the view makes reaches the
    // counter.
    WriteFileBytes(path, "<html><body><img id=web src=\"http://127.0.0.1:" + std::to_string(server.Port()) +
                             "/x.png\"><img id=data src=\"" + dataUrl.toStdString() + "\"></body></html>");
    auto width = [](Browser& b, const char* id) {
        const QString img = QStringLiteral("document.getElementById('%1')").arg(QLatin1String(id));
        WaitUntil([&] { return Eval(*b.view, img + ".complete").toBool(); }, kLoadMs);
        return Eval(*b.view, img + ".naturalWidth").toInt();
    };

    Browser online;
    online.view->SetOffline(false);
    ASSERT_TRUE(online.Load(path));
    EXPECT_EQ(width(online, "web"), 7) << "the server must be reachable for the offline check to mean anything";
    const int requestsOnline = server.requests;
    EXPECT_GE(requestsOnline, 1);

    Browser offline;
    offline.view->SetOffline(true);
    EXPECT_TRUE(offline.view->IsOffline());
    ASSERT_TRUE(offline.Load(path));
    EXPECT_EQ(width(offline, "web"), 0);
    EXPECT_EQ(width(offline, "data"), 7);
    EXPECT_EQ(server.requests, requestsOnline) << "no request may reach the network while offline";
}
