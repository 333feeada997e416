// CIconButton: a flat push button that shows an icon, grey while idle and in
// colour while the pointer is over it or it is pressed, with its own cursor
// and a tooltip. The small browse buttons of the dialogs are of this kind.
//
// Owned by its parent widget; interface thread only. Clicks are reported by
// QPushButton's clicked() as usual.
#pragma once
#include <QImage>
#include <QPixmap>
#include <QPushButton>

class CIconButton;
// A small icon button with the pointing hand, whose tooltip is also its
// name for a screen reader.
CIconButton* MakeIconButton(QWidget* parent, const QPixmap& icon, const QString& tip);
// The dialogs' browse button: a folder icon and the tooltip "参照".
CIconButton* MakeBrowseButton(QWidget* parent);

class CIconButton : public QPushButton {
    Q_OBJECT
public:
    // The idle icon choices of SetIcons.
    static constexpr int kNoIdleIcon = 0;
    static constexpr int kGreyIdleIcon = -2;
    static constexpr int kDarkIdleIcon = -3;

    explicit CIconButton(QWidget* parent = nullptr);

    // The hover icon and how the idle icon is made from it.
    void SetIcons(const QPixmap& icon, int idle = kGreyIdleIcon);
    void SetHoverCursor(const QCursor& cursor);
    void SetTipText(const QString& text, bool activate = true);

    bool MouseOver() const { return mouseOver_; }
    // The icon drawn now: the hover icon while hovered or pressed, else the
    // idle one when there is one.
    QPixmap ShownIcon() const;

    // A black pixel stays black; any other becomes the grey level
    // 0.299 R + 0.587 G + 0.114 B (truncated); alpha is kept.
    static QImage Grey(const QImage& image);
    // Every channel of a non-black pixel keeps 75 %.
    static QImage Darkened(const QImage& image);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetMouseOver(bool on);

    bool mouseOver_ = false;
    QPixmap hoverIcon_;
    QPixmap idleIcon_;
};
