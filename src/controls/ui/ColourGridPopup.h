// CColourGridPopup: the borderless popup of a CColourPicker with the 40-colour
// grid, the optional "標準色" box above it and the optional "その他の色..."
// box below it.
//
// Created by its picker for one choice and owned by it; it deletes itself
// when it closes. It reports selChange while the highlight moves and exactly
// one selEndOk or selEndCancel when the choice ends (a click, Enter, Space,
// Escape, closing, or the application losing activation). Interface thread
// only.
#pragma once
#include "controls/ColourTable.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>


class CColourGridPopup : public QWidget {
    Q_OBJECT
public:
    using ColourDialog = std::function<std::optional<unsigned>(unsigned initial, QWidget* owner)>;

    // `screenPos` is the popup's wanted top-left corner (the picker's bottom
    // left); the popup moves itself to stay inside that screen's available area.
    CColourGridPopup(QPoint screenPos, unsigned initialColour, QWidget* picker,
                     const QString& defaultText, const QString& customText);
    ~CColourGridPopup() override;

    void SetColourDialog(ColourDialog dialog) { colourDialog_ = std::move(dialog); }

    const colourpicker::GridLayout& Layout() const { return layout_; }
    int CurrentItem() const { return current_; }
    int ChosenItem() const { return chosenIndex_; }
    unsigned InitialColour() const { return initial_; }
    unsigned ChosenColour() const { return chosen_; }
    // The colour name shown as the tooltip at a client point; empty off the cells.
    QString ToolTipAt(QPoint pos) const;
    // Client rectangle of a grid item (a cell index, kDefaultItem or kCustomItem).
    QRect ItemRect(int item) const;

    void SelectItem(int item);
    void Accept() { End(true); }
    void Cancel() { End(false); }

signals:
    void selChange(unsigned colour);
    void selEndOk(unsigned colour);
    void selEndCancel(unsigned colour);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void End(bool accept);
    void Finish(bool accept);
    colourpicker::GridShape Shape() const;
    void PaintCell(class QPainter& p, int index) const;
    void PaintTextBox(class QPainter& p, int item) const;
    void PaintItemEdge(class QPainter& p, const QRect& r, int item) const;

    QWidget* picker_;
    QString defaultText_;
    QString customText_;
    unsigned initial_;
    unsigned chosen_;
    int current_ = colourpicker::kNoItem;
    int chosenIndex_ = colourpicker::kNoItem;
    colourpicker::GridLayout layout_;
    ColourDialog colourDialog_;
    bool ended_ = false;
};
