// The byte-column scale above an editor's text: a tick per half-width column,
// a figure every ten, and a mark at the caret's column. Columns count code
// page 932 bytes, so a full-width character covers two. Owned by its
// EditorControl, which places it and repaints it on scrolls and caret moves.
#pragma once
#include <QWidget>

class EditorControl;

class Ruler : public QWidget {
    Q_OBJECT
public:
    explicit Ruler(EditorControl* editor);
    int PreferredHeight() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    EditorControl* editor_;
};
