// The colour code dialog ("カラーコード挿入"): a colour picker button, red,
// green and blue number fields, a six-digit hex field, all kept in step, and
// "画面から取得", which picks a colour from the screen: with the loupe on X11,
// with the desktop portal's picker on Wayland, and disabled with the reason
// shown where neither works. Accepting gives "#rrggbb" as Result().
//
// Modal, created per command; interface thread only. The colour is not
// remembered between commands: it always opens at red.
#pragma once
#include <QDialog>
#include <QPointer>
#include <string>

class CColourPicker;
class PortalColourPick;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ScreenLoupe;

class ColourCodeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColourCodeDialog(QWidget* parent = nullptr);
    ~ColourCodeDialog() override;

    // Picks through this portal instead of the loupe (taking it over) and
    // asks it first whether it answers. Chosen on Wayland by the constructor.
    void UsePortal(PortalColourPick* portal);

    // "#rrggbb" of the picker's colour, set on accept.
    std::string Result() const { return result_; }
    unsigned Colour() const;

    CColourPicker* Picker = nullptr;
    QLineEdit* Red = nullptr;
    QLineEdit* Green = nullptr;
    QLineEdit* Blue = nullptr;
    QLineEdit* Hex = nullptr;
    QPushButton* FromScreen = nullptr;
    QLabel* ScreenNote = nullptr; // why "画面から取得" is disabled
    ScreenLoupe* Loupe() const { return loupe_; }

    // Loupe window side and source square.
    static constexpr int kLoupeSize = 100;
    static constexpr int kLoupeSquare = 9;
    static constexpr int kPickTimerMs = 80;

public slots:
    void accept() override;

protected:
    bool event(QEvent* event) override;

private:
    void OnNumberChanged();
    void OnHexChanged();
    void OnPickerAccepted(unsigned colour);
    void OnFromScreen(bool checked);
    void OnPickTick();
    void StopPick();
    void SetTopMost(bool on);
    // Writes the colour into the fields (the hex field too unless
    // `withHex` is false) and, unless `toPicker` is false, the picker.
    void ShowColour(unsigned colour, bool withHex = true, bool toPicker = true);
    void WriteField(QLineEdit* field, const std::string& text);
    void Unavailable(const QString& why);

    bool guard_ = false;
    std::string result_;
    unsigned pickStart_ = 0;
    QTimer* pickTimer_ = nullptr;
    ScreenLoupe* loupe_ = nullptr;
    QPointer<PortalColourPick> portal_;
};
