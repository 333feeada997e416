/*
 * Implements a label that acts as a hyperlink. The constructor settles text and address through
 * linkstatic::Settle. Every change of hover, visited or underline mode goes through ApplyLook,
 * which sets the palette's text colour and the font's underline from linkstatic's rules. A left
 * release inside the label clears the hover look and calls OpenAddress. OpenAddress hands a
 * strictly parsed URL to the replaceable opener and marks the link visited when that succeeds;
 * otherwise it beeps and reports through a prompt. It emits opened either way.
 */
#include "controls/ui/LinkStatic.h"

#include "base/ui/QtPrompt.h"
#include "controls/LinkState.h"
#include "base/ui/ColourValue.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QMouseEvent>

CLinkStatic::CLinkStatic(const QString& text, const QString& address, QWidget* parent) : QLabel(parent)
{
    const linkstatic::Texts t = linkstatic::Settle({text.toStdString(), address.toStdString()});
    setText(QString::fromStdString(t.text));
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The default opener; SetOpener may replace it, and OpenAddress treats an empty opener as a
    // failure.
    opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    SetAddress(QString::fromStdString(t.address));
    ApplyLook();
}

CLinkStatic::~CLinkStatic() = default;

void CLinkStatic::SetAddress(const QString& address)
{
    address_ = address;
    setToolTip(address);
    updateGeometry();
}

void CLinkStatic::SetUnderlineMode(int mode)
{
    underlineMode_ = mode;
    ApplyLook();
}

void CLinkStatic::SetVisited(bool visited)
{
    visited_ = visited;
    ApplyLook();
}

QColor CLinkStatic::TextColour() const { return ColourToQColor(linkstatic::TextColour(over_, visited_)); }

bool CLinkStatic::Underlined() const { return linkstatic::Underlined(underlineMode_, over_); }

void CLinkStatic::ApplyLook()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, TextColour());
    setPalette(p);
    QFont f = font();
    f.setUnderline(Underlined());
    setFont(f);
    update();
}

QSize CLinkStatic::sizeHint() const
{
    // Measured with the underline, so hovering never changes the size.
    QFont f = font();
    f.setUnderline(true);
    const QFontMetrics metrics(f);
    const QMargins m = contentsMargins();
    // The contents margins plus QLabel's own margin on each side; a margin of 2 adds 4 to both
    // width and height.
    return metrics.size(Qt::TextSingleLine, text()).grownBy(m) + QSize(2 * margin(), 2 * margin());
}

void CLinkStatic::SetOver(bool over)
{
    // An unchanged state skips the palette and font rewrite and the repaint.
    if (over == over_) return;
    over_ = over;
    ApplyLook();
}

void CLinkStatic::enterEvent(QEnterEvent* event)
{
    SetOver(true);
    QLabel::enterEvent(event);
}

void CLinkStatic::leaveEvent(QEvent* event)
{
    SetOver(false);
    QLabel::leaveEvent(event);
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release still inside the label opens the link, so pressing and then dragging out
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        SetOver(false);
        OpenAddress();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

bool CLinkStatic::OpenAddress()
{
    // Only the desktop's opener: the address never becomes part of a
    // command line.
    const QUrl url(address_, QUrl::StrictMode);
    // Short-circuit order means the opener runs only for a valid, non-empty address; anything else
    // takes the failure path.
    const bool ok = url.isValid() && !address_.isEmpty() && opener_ && opener_(url);
    if (ok) {
        SetVisited(true);
    } else {
        QApplication::beep();
        // A prompt given by SetPrompt wins; otherwise one message box prompt on the window is made
        // on first failure and then reused.
        if (!prompt_) {
            if (!ownPrompt_) ownPrompt_ = std::make_unique<QtPrompt>(window());
            prompt_ = ownPrompt_.get();
        }
        prompt_->Message(linkstatic::FailureText(), PromptIcon::Warning);
    }
    emit opened(ok);
    return ok;
}
