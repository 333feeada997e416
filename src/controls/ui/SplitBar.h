// Draggable splitter bars between the panes of a page view: `CSplitBarV`
// moves left and right between controls on its left and right, `CSplitBarH`
// up and down between controls above and below. The owner (the view) makes
// the bar one of its children with AttachToControl, names the neighbours and
// their minimum sizes, and places the panes again when the bar reports a move.
//
// A drag shows a rubber band at the bar's would-be place and is confined to
// the limits the minimums allow; releasing the button, pressing the right
// button or Escape ends it with the last distance, other keys are swallowed
// while it runs. A drag that ends where it started reports nothing. At the end
// of a real move the bar moves itself, fits the neighbours to it
// (`ApplyLayout`) and emits moved(delta). Interface thread only.
#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QRubberBand;

// The message number the original bars sent to their owner at the end of a
// drag, with the distance and the bar's id. Here the owner gets the moved()
// signal and asks the bar for its ControlId().
constexpr int SPLITBAR_MOVED = 2024;

class SplitBarBase : public QWidget {
    Q_OBJECT
public:
    // Makes the bar a child of `owner` with the given control id and shows it.
    virtual void AttachToControl(QWidget* owner, int controlId);
    int ControlId() const { return controlId_; }

    void SetMinimums(int leading, int trailing);
    int LeadingMinimum() const { return leadingMinimum_; }
    int TrailingMinimum() const { return trailingMinimum_; }

    // Leading: left of a vertical bar, above a horizontal one.
    void SetLeadingControls(const QList<QWidget*>& controls);
    void SetTrailingControls(const QList<QWidget*>& controls);

    // Fits the neighbours to the bar's current place: leading controls end one
    // pixel before the bar, trailing controls start one pixel after it; each
    // keeps its far edge and its extent across the bar.
    void ApplyLayout();

    // The smallest and largest signed distance the bar may move now; no value
    // when the minimums leave it no room to move at all.
    std::optional<std::pair<int, int>> DragLimits() const;
    bool IsDragging() const { return dragging_; }

signals:
    void moved(int delta);

protected:
    SplitBarBase(Qt::Orientation barOrientation, QWidget* parent);
    ~SplitBarBase() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool Horizontal() const { return axis_ == Qt::Horizontal; } // moves along x
    int Along(const QPointF& p) const;
    void ShowBand(int delta);
    void EndDrag();

    const Qt::Orientation axis_;       // direction of movement
    int controlId_ = 0;
    int leadingMinimum_ = 0;
    int trailingMinimum_ = 0;
    QList<QPointer<QWidget>> leading_;
    QList<QPointer<QWidget>> trailing_;

    bool dragging_ = false;
    int pressAt_ = 0;                  // global coordinate along the axis
    int minDelta_ = 0, maxDelta_ = 0;
    int delta_ = 0;
    QRubberBand* band_ = nullptr;
};

// A vertical bar, dragged left and right. Attaching presets both minimums to 10.
class CSplitBarV : public SplitBarBase {
    Q_OBJECT
public:
    explicit CSplitBarV(QWidget* parent = nullptr);
    void AttachToControl(QWidget* owner, int controlId) override;
};

// A horizontal bar, dragged up and down. Attaching leaves the minimums at 0.
class CSplitBarH : public SplitBarBase {
    Q_OBJECT
public:
    explicit CSplitBarH(QWidget* parent = nullptr);
};
