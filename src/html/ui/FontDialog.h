// The font dialog ("フォントの設定"): a face box (typed or chosen from the
// installed faces), a size box and a colour picker. Accepting gives the
// three choices as Request(); FontStart builds the markup from it.
//
// Modal, created per command; interface thread only. Nothing is remembered
// between commands.
#pragma once
#include "html/AuthoringMarkup.h"

#include <QDialog>
#include <QStringList>

class CColourPicker;
class QComboBox;

class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(QWidget* parent = nullptr);

    authoring::FontRequest Request() const;

    // The installed faces, without duplicates, sorted.
    static QStringList FaceNames();

    QComboBox* Face = nullptr;
    QComboBox* Size = nullptr;
    CColourPicker* Colour = nullptr;

private:
    void OnColourChosen(unsigned colour);

    std::optional<unsigned> colour_;
};
