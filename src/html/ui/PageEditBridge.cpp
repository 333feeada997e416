/*
 * Drives the browser's editing engine by running small JavaScript snippets, whose arguments are
 * inserted as JSON-quoted string literals. Each asynchronous answer goes back through Finish,
 * which records lastResult_ and then calls the caller's callback. The callbacks capture a QPointer
 * to the bridge, so an answer that arrives after the bridge is gone is dropped without calling
 * back. Paste never goes through a script; it uses the browser's own paste. Copy and cut first try
 * the browser's command and, when it refuses, copy the selection by hand through
 * WriteHtmlClipboard.
 */
#include "html/ui/PageEditBridge.h"

#include "base/TextCodec.h"
#include "html/HtmlClipboard.h"
#include "preview/ui/BrowserPane.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QVariantMap>

namespace {

struct CommandMapping {
    int idm;
    const char* name;
};

// CommandName searches this table linearly; an id that is missing from it makes every operation on
// it report 0 or false.
constexpr CommandMapping kCommands[] = {
    {IDM_COPY, "copy"},
    {IDM_CUT, "cut"},
    {IDM_DELETE, "delete"},
    {IDM_FONTNAME, "fontName"},
    {IDM_FONTSIZE, "fontSize"},
    {IDM_FORECOLOR, "foreColor"},
    {IDM_PASTE, "paste"},
    {IDM_REDO, "redo"},
    {IDM_SELECTALL, "selectAll"},
    {IDM_UNDO, "undo"},
    {IDM_BOLD, "bold"},
    {IDM_ITALIC, "italic"},
    {IDM_JUSTIFYCENTER, "justifyCenter"},
    {IDM_JUSTIFYLEFT, "justifyLeft"},
    {IDM_JUSTIFYRIGHT, "justifyRight"},
    {IDM_UNDERLINE, "underline"},
    {IDM_STRIKETHROUGH, "strikeThrough"},
    {IDM_HYPERLINK, "createLink"},
    {IDM_HORIZONTALLINE, "insertHorizontalRule"},
    {IDM_LINEBREAKNORMAL, "insertLineBreak"},
    {IDM_ORDERLIST, "insertOrderedList"},
    {IDM_UNORDERLIST, "insertUnorderedList"},
    {IDM_SUBSCRIPT, "subscript"},
    {IDM_SUPERSCRIPT, "superscript"},
};

const char kHtmlFormatMime[] = "application/x-qt-windows-mime;value=\"HTML Format\"";

// A JavaScript string literal for any text.
QString JsString(const QString& text)
{
    // Wraps the text in a one-element array and strips the brackets, leaving a quoted, escaped
    // literal. For example, a"b becomes ["a\"b"] and then "a\"b".
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Returns bit 1 for supported and bit 2 for enabled, the same values as kCommandSupported and
// kCommandEnabled.
const char kStatusScript[] = R"JS(
(function (name) {
  return (document.queryCommandSupported(name) ? 1 : 0) |
         (document.queryCommandEnabled(name) ? 2 : 0);
})(%1)
)JS";

// Checks and runs in one go, so nothing can change between the two.
const char kExecScript[] = R"JS(
(function (name, required, hasValue, value) {
  var flags = (document.queryCommandSupported(name) ? 1 : 0) |
              (document.queryCommandEnabled(name) ? 2 : 0);
  if ((flags & required) !== required) return false;
  return hasValue ? document.execCommand(name, false, value) : document.execCommand(name, false);
})(%1, %2, %3, %4)
)JS";

// The links createLink made are the ones with that address that were not
// there before, or, when it changed a link that was, those in the selection.
const char kCreateLinkScript[] = R"JS(
(function (href, target, title) {
  if (!document.queryCommandSupported('createLink')) return false;
  var links = document.getElementsByTagName('a');
  var before = [];
  for (var i = 0; i < links.length; ++i) if (links[i].getAttribute('href') === href) before.push(links[i]);
  if (!document.execCommand('createLink', false, href)) return false;
  var s = window.getSelection();
  var range = s && s.rangeCount > 0 ? s.getRangeAt(0) : null;
  for (var j = 0; j < links.length; ++j) {
    var a = links[j];
    if (a.getAttribute('href') !== href) continue;
    if (before.indexOf(a) >= 0 && !(range && range.intersectsNode(a))) continue;
    if (target) a.setAttribute('target', target);
    if (title) a.setAttribute('title', title);
  }
  return true;
})(%1, %2, %3)
)JS";

// Clones every range of the selection into a detached div to get its HTML; a collapsed or missing
// selection yields two empty strings.
const char kSelectionScript[] = R"JS(
(function () {
  var s = window.getSelection();
  if (!s || s.rangeCount === 0 || s.isCollapsed) return {html: '', text: ''};
  var box = document.createElement('div');
  for (var i = 0; i < s.rangeCount; ++i) box.appendChild(s.getRangeAt(i).cloneContents());
  return {html: box.innerHTML, text: s.toString()};
})()
)JS";

// Deletes the selection only if it is still the one that went to the
// clipboard.
const char kDeleteSelectionScript[] = R"JS(
(function (copied) {
  var s = window.getSelection();
  if (!s || s.isCollapsed || s.toString() !== copied) return false;
  if (!document.execCommand('delete', false)) s.deleteFromDocument();
  return true;
})(%1)
)JS";

} // namespace

PageEditBridge::PageEditBridge(BrowserPane* browser, QObject* parent) : QObject(parent), browser_(browser)
{
    // Without a browser the bridge stays inert: EnsureDocument is false and every operation
    // answers false or 0.
    if (!browser) return;
    browser->WatchEdits();
    connect(browser, &BrowserPane::documentEdited, this, &PageEditBridge::documentEdited);
}

const char* PageEditBridge::CommandName(int idm)
{
    for (const CommandMapping& m : kCommands)
        if (m.idm == idm) return m.name;
    return nullptr;
}

bool PageEditBridge::EnsureDocument() const
{
    return !browser_.isNull();
}

void PageEditBridge::Finish(const DoneCallback& done, bool ok)
{
    // Recorded before the callback runs, so the callback can already read the new LastResult.
    lastResult_ = ok;
    if (done) done(ok);
}

void PageEditBridge::SetDesignMode(bool on, DoneCallback done)
{
    if (!EnsureDocument()) return Finish(done, false);
    // If the bridge is destroyed before the browser answers, done is never called.
    QPointer<PageEditBridge> self(this);
    browser_->SetDesignMode(on, [self, done](bool ok) {
        if (self) self->Finish(done, ok);
    });
}

void PageEditBridge::QueryStatus(int idm, StatusCallback done)
{
    const char* name = CommandName(idm);
    if (!EnsureDocument() || !name) {
        if (done) done(0);
        return;
    }
    // Page scripts may not paste; the browser's own paste always may.
    if (idm == IDM_PASTE) {
        // Reports supported and enabled without asking the page, because the browser's paste does
        // not depend on page scripts.
        if (done) done(kCommandSupported | kCommandEnabled);
        return;
    }
    browser_->RunScript(QString::fromLatin1(kStatusScript).arg(JsString(QString::fromLatin1(name))),
                        [done](const QVariant& v) {
                            if (done) done(v.toInt());
                        });
}

void PageEditBridge::ExecCommand(int idm, int required, DoneCallback done)
{
    RunCommand(idm, QString(), false, required, std::move(done));
}

void PageEditBridge::ExecCommand(int idm, const QString& text, int required, DoneCallback done)
{
    RunCommand(idm, text, true, required, std::move(done));
}

void PageEditBridge::RunCommand(int idm, const QString& value, bool hasValue, int required, DoneCallback done)
{
    const char* name = CommandName(idm);
    if (!EnsureDocument() || !name) return Finish(done, false);
    if (idm == IDM_PASTE) {
        browser_->Paste();
        // Reports true as soon as the browser's paste has been called.
        return Finish(done, true);
    }
    // The arguments fill %1 to %4 in order; the value is always filled in, as "" when hasValue is
    // false, and the script ignores it then.
    const QString script = QString::fromLatin1(kExecScript)
                               .arg(JsString(QString::fromLatin1(name)))
                               .arg(required)
                               .arg(hasValue ? QStringLiteral("true") : QStringLiteral("false"))
                               .arg(JsString(value));
    QPointer<PageEditBridge> self(this);
    browser_->RunScript(script, [self, done](const QVariant& v) {
        if (self) self->Finish(done, v.toBool());
    });
}

void PageEditBridge::CreateLink(const QString& href, const QString& target, const QString& title, DoneCallback done)
{
    if (!EnsureDocument()) return Finish(done, false);
    const QString script =
        QString::fromLatin1(kCreateLinkScript).arg(JsString(href)).arg(JsString(target)).arg(JsString(title));
    QPointer<PageEditBridge> self(this);
    browser_->RunScript(script, [self, done](const QVariant& v) {
        if (self) self->Finish(done, v.toBool());
    });
}

void PageEditBridge::PasteHtml(const QString& html, DoneCallback done)
{
    if (!EnsureDocument()) return Finish(done, false);
    QPointer<PageEditBridge> self(this);
    // insertHTML replaces the current selection, and execCommand's boolean becomes the result.
    browser_->RunScript(QStringLiteral("document.execCommand('insertHTML', false, %1)").arg(JsString(html)),
                        [self, done](const QVariant& v) {
                            if (self) self->Finish(done, v.toBool());
                        });
}

void PageEditBridge::PasteHtmlCp932(const std::string& cp932Html, DoneCallback done)
{
    // Converts to UTF-8 first, since the script text is built from a QString.
    PasteHtml(QString::fromStdString(textcodec::Cp932ToUtf8(cp932Html)), std::move(done));
}

void PageEditBridge::GetDocumentSource(SourceCallback done)
{
    if (!EnsureDocument()) {
        // Sets lastResult_ directly, because Finish takes a DoneCallback and this callback also
        // carries the source.
        lastResult_ = false;
        if (done) done(false, {});
        return;
    }
    QPointer<PageEditBridge> self(this);
    browser_->GetDocumentSource([self, done](bool ok, const std::string& source) {
        if (!self) return;
        self->lastResult_ = ok;
        if (done) done(ok, source);
    });
}

void PageEditBridge::Copy(DoneCallback done)
{
    CopyOrCut(false, std::move(done));
}

void PageEditBridge::Cut(DoneCallback done)
{
    CopyOrCut(true, std::move(done));
}

void PageEditBridge::CopyOrCut(bool cut, DoneCallback done)
{
    QPointer<PageEditBridge> self(this);
    // Required 3 asks for supported and enabled. A refusal first records false through Finish,
    // then falls back to copying by hand, whose own answer overwrites it.
    ExecCommand(cut ? IDM_CUT : IDM_COPY, 3, [self, cut, done](bool ok) {
        if (!self) return;
        if (ok) return self->Finish(done, true);
        self->CopyByHand(cut, done);
    });
}

void PageEditBridge::CopyByHand(bool cut, DoneCallback done)
{
    if (!EnsureDocument()) return Finish(done, false);
    QPointer<PageEditBridge> self(this);
    browser_->RunScript(QString::fromLatin1(kSelectionScript), [self, cut, done](const QVariant& v) {
        if (!self) return;
        const QVariantMap m = v.toMap();
        const QString html = m.value(QStringLiteral("html")).toString();
        const QString text = m.value(QStringLiteral("text")).toString();
        // An empty selection, or a clipboard that could not be written, reports false, and a cut
        // then deletes nothing.
        if ((html.isEmpty() && text.isEmpty()) || !WriteHtmlClipboard(html, text))
            return self->Finish(done, false);
        // If the browser disappeared after the copy, the cut stops there and reports the copy's
        // success.
        if (!cut || !self->browser_) return self->Finish(done, true);
        // The selection goes only once its copy is safely on the clipboard.
        self->browser_->RunScript(QString::fromLatin1(kDeleteSelectionScript).arg(JsString(text)),
                                  [self, done](const QVariant& deleted) {
                                      if (self) self->Finish(done, deleted.toBool());
                                  });
    });
}

bool PageEditBridge::WriteHtmlClipboard(const QString& html, const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    const QByteArray utf8 = html.toUtf8();
    const std::string data = htmlclip::BuildHtmlFormat(std::string_view(utf8.constData(), size_t(utf8.size())));
    // Returns before anything is created, so the clipboard keeps its old contents.
    if (data.empty()) return false;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kHtmlFormatMime), QByteArray::fromStdString(data));
    mime->setHtml(html);
    mime->setText(text);
    // The clipboard takes ownership of the QMimeData.
    clipboard->setMimeData(mime);
    return true;
}

