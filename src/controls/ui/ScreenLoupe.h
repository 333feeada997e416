// ScreenLoupe: a small square window that follows the mouse over every
// screen and shows the pixels around the cursor enlarged, so the user can aim
// at a single pixel. It draws from a snapshot of all screens taken by Show,
// so it never shows itself; the colour it reports is read from that same
// snapshot, i.e. exactly the pixel the user sees magnified.
//
// X11 only: it needs a global screen grab and pointer warps, which Wayland
// does not allow (see PortalColourPick there). Owned by its parent dialog and
// reused between picks; interface thread only. When it ends by itself (click,
// Enter, Esc, a lost grab) it posts a QEvent of type LOUPE_CLOSED to the
// parent; Hide called by the parent posts nothing.
#pragma once
#include "controls/LoupeGeometry.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <optional>

class QTimer;

class ScreenLoupe : public QWidget {
    Q_OBJECT
public:
    enum class Ending { None, Taken, Cancelled };

    // A hidden frameless top-most tool window of size x size (logical
    // pixels) showing sourceSquare snapshot pixels across.
    ScreenLoupe(int size, int sourceSquare, QWidget* parent);
    ~ScreenLoupe() override;

    // Snapshots every screen, centres itself on the cursor, shows itself on
    // top and grabs mouse and keyboard. False when there is no screen.
    bool Show();
    // Ends the pick quietly: releases the grabs, hides, drops the snapshot
    // and gives the focus back to the parent.
    void Hide();
    // Hide, then LOUPE_CLOSED to the parent.
    void End(Ending how);

    bool IsActive() const { return active_; }
    // How the last pick ended: Cancelled only for Esc.
    Ending LastEnding() const { return ending_; }
    // The colour under the centre when the pick ended by a click or Enter.
    std::optional<QColor> TakenColour() const { return taken_; }
    int SourceSquare() const { return sourceSquare_; }
    int Side() const { return side_; }

    // The snapshot's colour under a logical screen position; none while not
    // active or where no screen is.
    std::optional<QColor> ColourAt(const QPoint& logical) const;
    // The snapshot itself and the cursor it is centred on, as last drawn.
    const QImage& Snapshot() const { return snapshot_; }
    QPoint Cursor() const { return cursor_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void TakeSnapshot();
    void Follow(const QPoint& logical);
    void Grab();

    int side_;
    int sourceSquare_;
    bool active_ = false;
    bool wasActivated_ = false;
    Ending ending_ = Ending::None;
    std::optional<QColor> taken_;
    QImage snapshot_;
    loupe::SnapshotLayout layout_;
    QPoint cursor_;
    QTimer* follow_ = nullptr; // looks at the pointer while active
};
