// The FTP page's progress bar (control 1054): a gradient from the start
// colour at the left edge to the end colour at the right, fixed to the
// control and uncovered as the position grows, over the background colour.
// At or below the minimum, or past the maximum, it shows the button face,
// or, while SetWaiting is on, a block running to and fro (a sign that the
// page waits for the server).
// Interface thread.
#pragma once
#include <QColor>
#include <QWidget>

class GradientProgressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit GradientProgressCtrl(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum); // each 0 to 65535
    void SetPos(int position);
    int Pos() const { return position_; }
    void SetWaiting(bool waiting);
    bool Waiting() const { return waitTimer_ != 0; }
    void SetColours(QColor start, QColor end, QColor background);
    // The painted length of the bar, in pixels, for a client width.
    int BarLength(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int waitTimer_ = 0;
    int waitStep_ = 0;
    // The FTP page's colours: blue to red over a pale yellow.
    QColor start_{0, 0, 255};
    QColor end_{255, 0, 0};
    QColor background_{0xFF, 0xFF, 0xF4};
};
