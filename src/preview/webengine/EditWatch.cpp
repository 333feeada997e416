// CWebBrowser2::WatchEdits: the page-editing browser tells the program of
// every edit the user makes in design mode.
#include "preview/webengine/WebBrowser2.h"

#include <QWebChannel>

namespace {

// Tells the program of every edit the user makes in design mode (typing,
// deleting, pasting, dropping, the editing commands). Runs in our isolated
// world, which alone reaches the channel, so page scripts cannot call it.
const char kEditWatchScript[] = R"JS(
(function () {
  // Edits before the channel is up are told as soon as it is.
  var watch = null, early = false;
  document.addEventListener('input', function () {
    if (document.designMode !== 'on') return;
    if (watch) watch.edited();
    else early = true;
  }, true);
  tagloom2Channel.then(function (channel) {
    watch = channel.objects.tagloom2EditWatch;
    if (early) watch.edited();
  });
})();
)JS";

} // namespace

// The one object the page-editing browser's channel offers: a single call.
class PageEditWatch : public QObject {
    Q_OBJECT
public:
    PageEditWatch(std::function<void()> edited, QObject* parent) : QObject(parent), edited_(std::move(edited)) {}
    Q_INVOKABLE void edited()
    {
        if (edited_) edited_();
    }

private:
    std::function<void()> edited_;
};

void CWebBrowser2::WatchEdits(std::function<void()> edited)
{
    if (watchingEdits_) return;
    watchingEdits_ = true;
    LoadEngine();
    QWebChannel* channel = Channel();
    channel->registerObject(QStringLiteral("tagloom2EditWatch"), new PageEditWatch(std::move(edited), channel));
    InsertWorldScript(QStringLiteral("tagloom2-edit-watch"), QString::fromLatin1(kEditWatchScript));
}

#include "EditWatch.moc"
