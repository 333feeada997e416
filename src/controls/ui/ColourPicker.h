// CColourPicker: a push button that shows a colour swatch and a drop-down
// arrow; a click opens a CColourGridPopup with 40 named colours, a "標準色"
// box and a "その他の色..." box that asks the system colour dialog.
//
// Owned by its parent widget (a dialog); interface thread only. It reports to
// its parent through signals named after the CPK_* notifications, and once
// more through notify(message, colour) with the numbers 2025..2029 of
// controls/ControlMessages.h. Colours are COLORREF values (0x00BBGGRR);
// CLR_DEFAULT is the "標準色" choice.
#pragma once
#include "base/ui/ColourValue.h"
#include "controls/ColourTable.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

class CColourGridPopup;

// QColor -> COLORREF: an invalid QColor gives CLR_DEFAULT (the other way is
// ColourToQColor, base/ui/ColourValue.h).
unsigned QColorToColour(const QColor& colour);

class CColourPicker : public QPushButton {
    Q_OBJECT
public:
    // Asked with the initial colour when "その他の色..." is accepted; no value
    // when the user cancels. The default opens QColorDialog.
    using ColourDialog = std::function<std::optional<unsigned>(unsigned initial, QWidget* owner)>;

    enum SelectionMode { SelectText = 1, SelectBackground = 2 };

    explicit CColourPicker(QWidget* parent = nullptr);
    CColourPicker(const QString& caption, QWidget* parent);
    ~CColourPicker() override;

    void SetBackgroundColour(unsigned colour);
    unsigned BackgroundColour() const { return background_; }
    void SetCaptionColour(unsigned colour);
    unsigned CaptionColour() const { return text_; }
    // The caption colour in selection mode 1, the background colour otherwise.
    unsigned CurrentColour() const;
    void SetCurrentColour(unsigned colour);

    void SetSelectionMode(int mode) { selectionMode_ = mode; }
    int SelectionMode() const { return selectionMode_; }
    // On: the swatch follows the colour under the mouse while the popup is open.
    void SetTrackSelection(bool on) { trackSelection_ = on; }
    bool TrackSelection() const { return trackSelection_; }
    // Empty leaves the box out of the popup.
    void SetDefaultText(const QString& text) { defaultText_ = text; }
    QString DefaultText() const { return defaultText_; }
    void SetCustomText(const QString& text) { customText_ = text; }
    QString CustomText() const { return customText_; }
    // Stands for the Windows control id in dialogs that tell pickers apart by it.
    void SetControlId(int id) { controlId_ = id; }
    int ControlId() const { return controlId_; }

    void SetColourDialog(ColourDialog dialog);
    const ColourDialog& ColourDialogFunction() const { return colourDialog_; }

    bool IsPopupActive() const { return popupActive_; }
    CColourGridPopup* Popup() const { return popup_; } // the open popup, or nullptr
    // Opens the popup below the button, as a click does; nothing while one is open.
    void DropDown();

    // Keeps the position, widens to the arrow's room and sets the fixed height.
    void FitSize();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QRect ArrowRect() const;

    static colourpicker::PickerMetrics Metrics();

signals:
    void selChange(unsigned colour);
    void dropDown(unsigned colour);
    void closeUp(unsigned colour);
    void selEndOk(unsigned colour);
    void selEndCancel(unsigned colour);
    void notify(int message, unsigned colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnPopupSelChange(unsigned colour);
    void OnPopupSelEndOk(unsigned colour);
    void OnPopupSelEndCancel(unsigned colour);
    void Report(int message, unsigned colour);

    bool popupActive_ = false;
    bool trackSelection_ = false;
    unsigned background_;
    unsigned text_;
    int selectionMode_ = SelectBackground;
    QString defaultText_;
    QString customText_;
    int controlId_ = 0;
    ColourDialog colourDialog_;
    QPointer<CColourGridPopup> popup_;
};
