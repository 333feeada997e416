// The small flat icon buttons of the program (the FTP page's up, browse and
// go buttons): no border until the pointer is over the button, a grey icon
// while idle and the coloured one while hovered or pressed, a hand cursor
// and a tooltip. A fast second click counts as a click. Interface thread.
#pragma once
#include <QIcon>
#include <QToolButton>

class CIconButton : public QToolButton {
    Q_OBJECT
public:
    explicit CIconButton(QWidget* parent = nullptr);

    // The coloured icon; the idle icon is its grey copy.
    void SetIcons(const QIcon& icon);
    void SetHoverCursor(Qt::CursorShape shape) { setCursor(shape); }
    void SetTipText(const QString& text) { setToolTip(text); }
    bool Hovered() const { return hovered_; }
    // The grey copy of an image: every pixel but black becomes its grey level.
    static QImage Greyed(const QImage& image);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowState();

    QIcon hover_;
    QIcon idle_;
    bool hovered_ = false;
};
