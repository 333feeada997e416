/*
 * Implements a push button drawn as a colour swatch with a drop-down arrow. A click runs DropDown,
 * which creates a CColourGridPopup below the button and connects its three signals. The OnPopup
 * handlers update the current colour, which is the caption or the background depending on the
 * selection mode, and pass the CPK_* notifications through Report. Report emits both the named
 * signal and notify. popupActive_ lasts from DropDown until an end signal arrives: it blocks a
 * second popup and draws the arrow pushed.
 */
#include "controls/ui/ColourPicker.h"

#include "controls/ControlMessages.h"
#include "controls/ui/ColourGridPopup.h"

#include <QApplication>
#include <QColorDialog>
#include <qdrawutil.h>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

using namespace colourpicker;

// The colour is converted to its RGB form first, so colours in other specs give the same bytes;
// alpha is dropped.
unsigned QColorToColour(const QColor& colour)
{
    if (!colour.isValid())
        return CLR_DEFAULT;
    const QColor rgb = colour.toRgb();
    return Rgb(static_cast<unsigned>(rgb.red()), static_cast<unsigned>(rgb.green()),
               static_cast<unsigned>(rgb.blue()));
}

namespace {

// QColorDialog returns an invalid colour when the user cancels, which becomes no value.
std::optional<unsigned> AskSystemColourDialog(unsigned initial, QWidget* owner)
{
    // The "標準色" value has no colour of its own; its bytes read as black.
    const QColor start(static_cast<int>(RedOf(initial)), static_cast<int>(GreenOf(initial)),
                       static_cast<int>(BlueOf(initial)));
    const QColor picked = QColorDialog::getColor(start, owner);
    if (!picked.isValid())
        return std::nullopt;
    return QColorToColour(picked);
}

} // namespace

CColourPicker::CColourPicker(QWidget* parent) : CColourPicker(QString(), parent) {}

// The starting colours are copied from the palette once, here; later palette changes do not alter
// them.
CColourPicker::CColourPicker(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent),
      background_(QColorToColour(palette().color(QPalette::Button))),
      text_(QColorToColour(palette().color(QPalette::ButtonText))),
      defaultText_(QStringLiteral("標準色")),
      customText_(QStringLiteral("その他の色...")),
      colourDialog_(AskSystemColourDialog)
{
    // Dialog layouts may widen the button but its height is the arrow's.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FitSize();
    connect(this, &QPushButton::clicked, this, &CColourPicker::DropDown);
}

CColourPicker::~CColourPicker() = default;

// Only the thumb sizes are read from the style, as the scroll-bar extent; every other field keeps
// PickerMetrics' defaults.
PickerMetrics CColourPicker::Metrics()
{
    // The Windows metrics the picker's sizes derive from: 3-D edges of two
    // pixels and scroll-bar thumbs as wide as the scroll bars.
    PickerMetrics m;
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m.hThumb = extent;
    m.vThumb = extent;
    return m;
}

void CColourPicker::SetBackgroundColour(unsigned colour)
{
    background_ = colour;
    update();
}

void CColourPicker::SetCaptionColour(unsigned colour)
{
    text_ = colour;
    update();
}

unsigned CColourPicker::CurrentColour() const
{
    // Any mode other than SelectText, including values that are not in the enum, selects the
    // background.
    return selectionMode_ == SelectText ? text_ : background_;
}

void CColourPicker::SetCurrentColour(unsigned colour)
{
    if (selectionMode_ == SelectText)
        SetCaptionColour(colour);
    else
        SetBackgroundColour(colour);
}

void CColourPicker::SetColourDialog(ColourDialog dialog)
{
    // An empty function restores the system dialog, so colourDialog_ is never empty when a popup
    // copies it.
    colourDialog_ = dialog ? std::move(dialog) : ColourDialog(AskSystemColourDialog);
}

void CColourPicker::DropDown()
{
    if (popupActive_)
        return;
    // Set and repainted before the popup is built, so the arrow shows pushed at once.
    popupActive_ = true;
    update();
    // bottomLeft() is the button's last pixel row; one pixel more puts the popup just below the
    // button.
    auto* popup = new CColourGridPopup(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)), CurrentColour(),
                                       this, defaultText_, customText_);
    popup->SetColourDialog(colourDialog_);
    connect(popup, &CColourGridPopup::selChange, this, &CColourPicker::OnPopupSelChange);
    connect(popup, &CColourGridPopup::selEndOk, this, &CColourPicker::OnPopupSelEndOk);
    connect(popup, &CColourGridPopup::selEndCancel, this, &CColourPicker::OnPopupSelEndCancel);
    // popup_ is a QPointer, so it reads nullptr once the popup has deleted itself.
    popup_ = popup;
    popup->show();
    popup->setFocus(Qt::PopupFocusReason);
    Report(CPK_DROPDOWN, CurrentColour());
}

void CColourPicker::Report(int message, unsigned colour)
{
    // A message not listed emits nothing, not even notify.
    switch (message) {
    case CPK_SELCHANGE: emit selChange(colour); break;
    case CPK_DROPDOWN: emit dropDown(colour); break;
    case CPK_CLOSEUP: emit closeUp(colour); break;
    case CPK_SELENDOK: emit selEndOk(colour); break;
    case CPK_SELENDCANCEL: emit selEndCancel(colour); break;
    default: return;
    }
    emit notify(message, colour);
}

void CColourPicker::OnPopupSelChange(unsigned colour)
{
    // With tracking off, the swatch keeps its colour while the popup is open, but the change is
    // still reported.
    if (trackSelection_)
        SetCurrentColour(colour);
    Report(CPK_SELCHANGE, colour);
}

void CColourPicker::OnPopupSelEndOk(unsigned colour)
{
    // Cleared before the reports, so a receiver may open the popup again. Close-up is always
    // reported before the end signal.
    popupActive_ = false;
    SetCurrentColour(colour);
    Report(CPK_CLOSEUP, colour);
    Report(CPK_SELENDOK, colour);
}

void CColourPicker::OnPopupSelEndCancel(unsigned colour)
{
    popupActive_ = false;
    // A cancel also stores the colour that the popup reports.
    SetCurrentColour(colour);
    Report(CPK_CLOSEUP, colour);
    Report(CPK_SELENDCANCEL, colour);
}

QSize CColourPicker::sizeHint() const
{
    const Size s = PickerSize(0, Metrics());
    // The caption adds its width plus 8 pixels to the bare picker's width.
    const int captionWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 8;
    return QSize(s.width + captionWidth, s.height);
}

QSize CColourPicker::minimumSizeHint() const
{
    const Size s = PickerSize(0, Metrics());
    return QSize(s.width, s.height);
}

void CColourPicker::FitSize()
{
    const Size s = PickerSize(width(), Metrics());
    resize(s.width, s.height);
}

QRect CColourPicker::ArrowRect() const
{
    const Rect a = colourpicker::ArrowRect({0, 0, width(), height()}, Metrics());
    return QRect(a.left, a.top, a.Width(), a.Height());
}

void CColourPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const PickerMetrics m = Metrics();
    const QPalette& pal = palette();

    const QRect arrow = ArrowRect();
    // The arrow is pushed while the popup is open or the button is held.
    const bool pushed = popupActive_ || isDown();
    qDrawWinButton(&p, arrow, pal, pushed, &pal.brush(QPalette::Button));
    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    // The arrow glyph sits 3 pixels inside its button and moves one pixel down and right when
    // pushed.
    arrowOption.rect = arrow.adjusted(3, 3, -3, -3).translated(pushed ? 1 : 0, pushed ? 1 : 0);
    if (!isEnabled())
        arrowOption.state &= ~QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrowOption, &p, this);

    qDrawWinPanel(&p, rect(), pal, true);
    QRect swatch = rect().adjusted(m.edgeX, m.edgeY, -m.edgeX, -m.edgeY);
    // The swatch fills the inside of the sunken frame except for the arrow's width.
    swatch.setRight(swatch.right() - arrow.width());

    // A disabled button, or a background that IsPlainRgb rejects, shows the palette's button
    // colour.
    const bool plain = isEnabled() && IsPlainRgb(background_);
    p.fillRect(swatch, plain ? ColourToQColor(background_) : pal.color(QPalette::Button));

    if (!text().isEmpty()) {
        const int flags = Qt::AlignCenter | Qt::TextSingleLine;
        // Disabled text is embossed: a light copy one pixel down and right, then the dark text
        // over it.
        if (!isEnabled()) {
            p.setPen(pal.color(QPalette::Light));
            p.drawText(swatch.translated(1, 1), flags, text());
            p.setPen(pal.color(QPalette::Dark));
        } else {
            const QColor caption = ColourToQColor(text_);
            // A caption colour that ColourToQColor cannot turn into a valid QColor is drawn black.
            p.setPen(caption.isValid() ? caption : QColor(Qt::black));
        }
        p.drawText(swatch, flags, text());
    }

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = swatch.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}
