// The clickable addresses of EditorControl: found on the visible lines,
// marked with an indicator, opened on a click.
#include "editor/ui/EditorControl.h"

#include "editor/ui/EditorAccessible.h"
#include "editor/ui/EditorAddresses.h"
#include "editor/ui/Ruler.h"

#include <QDesktopServices>

#include <utility>

namespace {

// A function-local static shared by every EditorControl and built on first use. By default it
// hands the URL to QDesktopServices, and SetAddressOpener swaps it for all controls at once.
EditorControl::AddressOpener& Opener()
{
    static EditorControl::AddressOpener opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

void EditorControl::SetAddressKinds(int kinds)
{
    // Bits outside the four kinds are dropped, and the rescan runs at once so the marks on screen
    // match the new kinds.
    addressKinds_ = kinds & (kMail | kHttp | kHttps | kFtp);
    RescanAddresses();
}

void EditorControl::RescanAddresses()
{
    addressesDirty_ = false;
    // The indicator must be made current first, because INDICATORCLEARRANGE and INDICATORFILLRANGE
    // act only on the current one.
    SendScintilla(SCI_SETINDICATORCURRENT, kAddressIndicator);
    const long length = SendScintilla(SCI_GETLENGTH);
    // With no kinds on, the whole document is cleared, including marks that earlier scans left
    // outside the view.
    if (addressKinds_ == 0) {
        SendScintilla(SCI_INDICATORCLEARRANGE, 0, length);
        return;
    }
    const long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    // Clamped to at least one line, so an empty or unsized view still scans its first line.
    const long onScreen = std::max(1L, SendScintilla(SCI_LINESONSCREEN));
    const long firstLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible);
    const long lastLine = std::min(SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible + onScreen + 1),
                                   SendScintilla(SCI_GETLINECOUNT) - 1);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, firstLine);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, lastLine);
    // Only the scanned range is cleared; marks outside the view from earlier scans stay until
    // those lines are scanned again.
    SendScintilla(SCI_INDICATORCLEARRANGE, start, end - start);
    const std::string text(Utf8Range(start, end)); // a copy: filling indicators may move the gap
    // The offsets in each Found are byte offsets into text, so adding start turns them into
    // document positions.
    for (const editoraddresses::Found& a : editoraddresses::Find(text, addressKinds_))
        SendScintilla(SCI_INDICATORFILLRANGE, start + static_cast<long>(a.start), static_cast<long>(a.length));
}

std::optional<QUrl> EditorControl::AddressAt(long position) const
{
    // A value of 0 means no address indicator at the position. Otherwise the start and end of the
    // indicator run around it give the address text.
    if (SendScintilla(SCI_INDICATORVALUEAT, kAddressIndicator, position) == 0) return std::nullopt;
    const long start = SendScintilla(SCI_INDICATORSTART, kAddressIndicator, position);
    const long end = SendScintilla(SCI_INDICATOREND, kAddressIndicator, position);
    const QString text = QString::fromUtf8(Utf8Range(start, end));
    if (text.contains(QLatin1Char('@')) && !text.contains(QLatin1String("://"))) {
        if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return QUrl(text);
        return QUrl(QLatin1String("mailto:") + text);
    }
    return QUrl(text);
}

bool EditorControl::OpenAddressAt(long position)
{
    const std::optional<QUrl> url = AddressAt(position);
    // Returns false when no address is marked or QUrl rejects it. Only a valid URL reaches the
    // opener.
    if (!url || !url->isValid()) return false;
    Opener()(*url);
    return true;
}

EditorControl::AddressOpener EditorControl::SetAddressOpener(AddressOpener opener)
{
    // Returns the previous opener so a caller can put it back.
    return std::exchange(Opener(), std::move(opener));
}

void EditorControl::OnUpdateUi(int updated)
{
    // Rescans after any edit that set addressesDirty_, or when content or vertical scroll changed.
    // The caret is reported on every update.
    if (addressesDirty_ || (updated & (SC_UPDATE_CONTENT | SC_UPDATE_V_SCROLL))) RescanAddresses();
    ReportCaret();
    if (updated & SC_UPDATE_SELECTION) EditorAccessible::ReportSelection(*this);
}

void EditorControl::ReportCaret()
{
    if (RulerVisible()) ruler_->Refresh();
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    // caretMoved fires only when the position differs from the last one reported, so repeated
    // updates at the same caret stay silent.
    if (caret == reportedCaret_) return;
    reportedCaret_ = caret;
    emit caretMoved();
}
