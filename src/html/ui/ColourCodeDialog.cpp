/*
 * Keeps the colour picker, the three decimal fields and the hex field in step, and picks a colour
 * from the screen through either a loupe or a desktop portal. Each field edit parses its own text
 * and, when it parses, writes the other views through WriteField, which raises guard_ so the
 * resulting textChanged signals are ignored instead of feeding back. A loupe pick polls the pixel
 * under the pointer on a timer and ends on the LOUPE_CLOSED event, while a portal pick ends on the
 * portal's finished signal. Both routes end in StopPick, which also unchecks the button under the
 * guard.
 */
#include "html/ui/ColourCodeDialog.h"

#include "base/ui/DialogButtons.h"
#include "controls/ControlMessages.h"
#include "controls/ui/ColourGridPopup.h"
#include "controls/ui/ColourPicker.h"
#include "controls/ui/PortalColourPick.h"
#include "controls/ui/ScreenLoupe.h"
#include "html/ColourCode.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace colourpicker;

ColourCodeDialog::ColourCodeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("カラーコード挿入"));
    Picker = new CColourPicker(this);
    Picker->setMinimumWidth(120);
    // Every field is fixed-width so the RGB row stays compact: the three decimal fields get 40 and
    // the hex field 70.
    const auto field = [this](int width) {
        auto* f = new QLineEdit(this);
        f->setFixedWidth(width);
        return f;
    };
    Red = field(40);
    Green = field(40);
    Blue = field(40);
    Hex = field(70);
    FromScreen = new QPushButton(QStringLiteral("画面から取得"), this);
    FromScreen->setCheckable(true);
    ScreenNote = new QLabel(this);
    ScreenNote->setWordWrap(true);
    ScreenNote->hide();

    auto* rgb = new QHBoxLayout;
    rgb->addWidget(new QLabel(QStringLiteral("RGB("), this));
    rgb->addWidget(Red);
    rgb->addWidget(new QLabel(QStringLiteral("，"), this));
    rgb->addWidget(Green);
    rgb->addWidget(new QLabel(QStringLiteral("，"), this));
    rgb->addWidget(Blue);
    rgb->addWidget(new QLabel(QStringLiteral(")"), this));
    rgb->addStretch(1);
    auto* hex = new QHBoxLayout;
    hex->addWidget(new QLabel(QStringLiteral("#"), this));
    hex->addWidget(Hex);
    hex->addStretch(1);
    hex->addWidget(FromScreen);

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Picker);
    layout->addLayout(rgb);
    layout->addLayout(hex);
    layout->addWidget(ScreenNote);
    layout->addWidget(buttons);

    for (QLineEdit* f : {Red, Green, Blue})
        connect(f, &QLineEdit::textChanged, this, &ColourCodeDialog::OnNumberChanged);
    connect(Hex, &QLineEdit::textChanged, this, &ColourCodeDialog::OnHexChanged);
    connect(Picker, &CColourPicker::selEndOk, this, &ColourCodeDialog::OnPickerAccepted);
    connect(FromScreen, &QPushButton::toggled, this, &ColourCodeDialog::OnFromScreen);
    // The timer is only created and configured here; it runs solely during a loupe pick, between
    // OnFromScreen and StopPick.
    pickTimer_ = new QTimer(this);
    pickTimer_->setInterval(kPickTimerMs);
    connect(pickTimer_, &QTimer::timeout, this, &ColourCodeDialog::OnPickTick);

    // This runs after the connections, but WriteField's guard keeps the number and hex handlers
    // from reacting, and the picker receives the colour directly.
    ShowColour(colourcode::kStartColour);
    // Wayland lets no program read the screen or move the pointer; the
    // desktop's portal picks for us there.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) UsePortal(new PortalColourPick(this));
    else if (QGuiApplication::screens().isEmpty()) Unavailable(QStringLiteral("画面がないため、画面から色を取得できません。"));
}

ColourCodeDialog::~ColourCodeDialog()
{
    // The loupe is a child; stop the pick first so its grabs go before it.
    if (loupe_) loupe_->Hide();
}

// Reads the picker rather than the fields, so a half-typed field that failed to parse has no
// effect on the result.
unsigned ColourCodeDialog::Colour() const { return Picker->BackgroundColour(); }

void ColourCodeDialog::accept()
{
    // Taken from the picker, which only changes when a field parses, so the result is always a
    // complete colour.
    result_ = colourcode::Code(Picker->BackgroundColour());
    QDialog::accept();
}

void ColourCodeDialog::WriteField(QLineEdit* field, const std::string& text)
{
    // The previous guard value is restored rather than cleared, so a write made while the guard is
    // already up, for example inside StopPick, leaves it up for the outer caller.
    const bool was = guard_;
    guard_ = true;
    field->setText(QString::fromStdString(text));
    guard_ = was;
}

void ColourCodeDialog::ShowColour(unsigned colour, bool withHex, bool toPicker)
{
    WriteField(Red, colourcode::DecimalText(RedOf(colour)));
    WriteField(Green, colourcode::DecimalText(GreenOf(colour)));
    WriteField(Blue, colourcode::DecimalText(BlueOf(colour)));
    if (withHex) WriteField(Hex, colourcode::HexDigits(colour));
    if (toPicker) Picker->SetBackgroundColour(colour);
}

void ColourCodeDialog::OnNumberChanged()
{
    if (guard_) return;
    // Yields nothing when any of the three texts fails to parse; the hex field and the picker then
    // keep their last good colour while the user is still typing.
    const auto colour =
        colourcode::FromDecimalFields(Red->text().toStdString(), Green->text().toStdString(), Blue->text().toStdString());
    if (!colour) return;
    // Only the hex field and the picker are rewritten, since the decimal fields already hold what
    // the user typed.
    WriteField(Hex, colourcode::HexDigits(*colour));
    Picker->SetBackgroundColour(*colour);
}

void ColourCodeDialog::OnHexChanged()
{
    if (guard_) return;
    const auto colour = colourcode::FromHexField(Hex->text().toStdString());
    if (!colour) return;
    // The hex field keeps what the user typed ("FFcc00" is not rewritten).
    ShowColour(*colour, false);
}

void ColourCodeDialog::OnPickerAccepted(unsigned)
{
    // The picker's own colour: its default entry reads as black.
    ShowColour(Picker->BackgroundColour(), true, false);
}

void ColourCodeDialog::UsePortal(PortalColourPick* portal)
{
    // A different earlier portal is released with deleteLater, because it may still be inside one
    // of its own signals.
    if (portal_ && portal_ != portal) portal_->deleteLater();
    portal_ = portal;
    portal->setParent(this);
    FromScreen->setEnabled(false); // until the portal answers
    // A negative probe answer disables the button for good and shows the portal's reason in both
    // the tooltip and the note.
    connect(portal, &PortalColourPick::probed, this, [this](bool available, const QString& why) {
        if (!available) {
            Unavailable(why);
            return;
        }
        FromScreen->setEnabled(true);
        FromScreen->setToolTip({});
        ScreenNote->hide();
    });
    connect(portal, &PortalColourPick::picked, this, [this](const QColor& c) { ShowColour(QColorToColour(c)); });
    // Every end of a portal pick unchecks the button, whether a colour was picked or not.
    connect(portal, &PortalColourPick::finished, this, [this](bool) { StopPick(); });
    // The probe is started only after every connection is in place, so its answer cannot be
    // missed.
    portal->Probe();
}

void ColourCodeDialog::Unavailable(const QString& why)
{
    // Any pick already running is stopped before the button is disabled, so it cannot stay checked
    // while unusable.
    StopPick();
    FromScreen->setEnabled(false);
    FromScreen->setToolTip(why);
    ScreenNote->setText(why);
    ScreenNote->show();
}

void ColourCodeDialog::OnFromScreen(bool checked)
{
    // Returns at once for StopPick's own setChecked(false), which would otherwise re-enter
    // StopPick.
    if (guard_) return;
    if (!checked) {
        StopPick();
        return;
    }
    // Saved so that cancelling a loupe pick with Esc can put this colour back.
    pickStart_ = Picker->BackgroundColour();
    if (portal_) {
        QString parentWindow;
        if (!portal_->Start(parentWindow)) StopPick();
        return;
    }
    // Keeps the dialog above other windows while the loupe is out; StopPick removes this again.
    SetTopMost(true);
    // The loupe is created on the first pick and then reused for later ones.
    if (!loupe_) loupe_ = new ScreenLoupe(kLoupeSize, kLoupeSquare, this);
    if (!loupe_->Show()) {
        StopPick();
        return;
    }
    pickTimer_->start();
}

void ColourCodeDialog::OnPickTick()
{
    // Ticks that arrive after the loupe has gone inactive are ignored; an empty ColourAt result
    // leaves the colour unchanged.
    if (!loupe_ || !loupe_->IsActive()) return;
    if (const auto colour = loupe_->ColourAt(QCursor::pos())) ShowColour(QColorToColour(*colour));
}

bool ColourCodeDialog::event(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(LOUPE_CLOSED)) {
        // Acts only while the button is still checked, so a close that arrives after the pick was
        // already stopped changes no colour.
        if (loupe_ && FromScreen->isChecked()) {
            // Esc puts back the colour the pick started from; a click or
            // Enter takes the pixel under the loupe's centre.
            if (loupe_->LastEnding() == ScreenLoupe::Ending::Cancelled) ShowColour(pickStart_);
            else if (const auto taken = loupe_->TakenColour()) ShowColour(QColorToColour(*taken));
        }
        StopPick();
        // The event is consumed here and is not passed on to QDialog.
        return true;
    }
    return QDialog::event(event);
}

void ColourCodeDialog::StopPick()
{
    // Stops every form of pick at once; it is called on toggle-off, on failure, on portal end, on
    // loupe close and from Unavailable, and repeating it is harmless.
    pickTimer_->stop();
    if (loupe_) loupe_->Hide();
    SetTopMost(false);
    const bool was = guard_;
    guard_ = true;
    FromScreen->setChecked(false);
    guard_ = was;
}

void ColourCodeDialog::SetTopMost(bool on)
{
    // On the native window, so the dialog is not hidden and re-shown.
    if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowStaysOnTopHint, on);
}
