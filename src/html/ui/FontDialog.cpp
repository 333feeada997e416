/*
 * Builds the font dialog from three boxes and turns the choices into an authoring::FontRequest.
 * The face box begins with the default face, followed by the installed family names with any
 * foundry suffix removed, and the size box begins with the default size, followed by 1 to 7.
 * colour_ stays empty until the picker delivers a real colour, so Request carries no colour unless
 * the user chose one.
 */
#include "html/ui/FontDialog.h"

#include "base/ui/DialogButtons.h"
#include "controls/ColourTable.h"
#include "controls/ui/ColourGridPopup.h"
#include "controls/ui/ColourPicker.h"
#include "html/ColourCode.h"

#include <QComboBox>
#include <optional>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QFormLayout>
#include <QVBoxLayout>


FontDialog::FontDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("フォントの設定"));
    Face = new QComboBox(this);
    // Editable with NoInsert, so a typed face name comes back through currentText without being
    // added to the list.
    Face->setEditable(true);
    Face->setInsertPolicy(QComboBox::NoInsert);
    // The default entry is placed first and selected, so an untouched dialog returns the default
    // face text.
    Face->addItem(QString::fromUtf8(authoring::kDefaultFace.data(), authoring::kDefaultFace.size()));
    Face->addItems(FaceNames());
    Face->setCurrentIndex(0);
    Face->setMinimumWidth(240);

    Size = new QComboBox(this);
    Size->addItem(QString::fromUtf8(authoring::kDefaultSize.data(), authoring::kDefaultSize.size()));
    // The numbered sizes 1 to 7 follow the default entry at index 0.
    for (int n = 1; n <= 7; ++n) Size->addItem(QString::number(n));
    Size->setCurrentIndex(0);

    Colour = new CColourPicker(QStringLiteral("フォントの色(標準)"), this);
    Colour->setMinimumWidth(240);
    connect(Colour, &CColourPicker::selEndOk, this, &FontDialog::OnColourChosen);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Face);
    layout->addWidget(Size);
    layout->addWidget(Colour);
    layout->addWidget(OkCancelButtons(this));
}

QStringList FontDialog::FaceNames()
{
    // A family that several foundries provide is listed as "Name [foundry]";
    // face="…" takes the family name alone, and that picks any of them.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*$"));
    QStringList faces;
    for (QString family : QFontDatabase::families()) faces << family.remove(foundry);
    // Needed because stripping the foundry part turns "Name [A]" and "Name [B]" into the same
    // "Name".
    faces.removeDuplicates();
    faces.sort();
    return faces;
}

void FontDialog::OnColourChosen(unsigned colour)
{
    // The default entry, or any value with bits in the top byte, clears the colour so that Request
    // carries none and the picker reads "標準".
    if (colour == CLR_DEFAULT || (colour & 0xFF000000u) != 0) {
        colour_.reset();
        Colour->setText(QStringLiteral("標準"));
        return;
    }
    colour_ = colour;
    // Red is the low byte, green the next and blue the third. For example, 0x0000CCFF gives r=255,
    // g=204 and b=0.
    const unsigned r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    Colour->setText(QString::fromStdString(colourcode::Code(colour))
                    + QStringLiteral(", RGB(%1,%2,%3)").arg(r).arg(g).arg(b));
}

authoring::FontRequest FontDialog::Request() const
{
    // Face and size travel as the boxes' texts, so the default entries pass through as their own
    // default strings.
    return {Face->currentText().toStdString(), Size->currentText().toStdString(), colour_};
}
