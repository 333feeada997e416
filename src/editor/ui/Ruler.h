// The byte-column scale above an editor's text: a tick per half-width column,
// a figure every ten, and a mark at the caret's column. Columns count code
// page 932 bytes, so a full-width character covers two. Owned by its
// EditorControl, which places it and calls Refresh on scrolls and caret
// moves: the ruler repaints only when its marks would move, as every repaint
// of the window costs a composition of the whole window.
#pragma once
#include <QWidget>

#include <optional>

class EditorControl;

class Ruler : public QWidget {
    Q_OBJECT
public:
    explicit Ruler(EditorControl* editor);
    int PreferredHeight() const;
    // Asks for a repaint when the caret mark or the scale would be drawn
    // elsewhere than on the last paint or the repaint already asked for
    // (an update asked for while the window paints costs one more repaint).
    void Refresh();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // Where the marks go: the text's left edge, a column's width, the
    // horizontal scroll and the caret's byte column.
    struct Placement {
        int left = 0, columnWidth = 1, xOffset = 0, caretColumn = 0;
        bool operator==(const Placement&) const = default;
    };
    Placement Measure() const;

    EditorControl* editor_;
    std::optional<Placement> shown_; // painted, or asked for
};
