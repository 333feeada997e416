// The link dialog ("リンク挿入") and the image dialog ("画像挿入"): an address
// typed or chosen with the browse button, a title or alternative text, and
// for links a target. They give their values back as a LinkRequest or an
// ImageRequest; the markup and the relative path are built from those.
//
// Modal, created per command; interface thread only. The browse button asks
// the Prompt for the file, starting in the folder given at construction.
#pragma once
#include "html/AuthoringMarkup.h"

#include <QDialog>

class CIconButton;
class Prompt;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

// The address label, field and browse button both dialogs share.
class AddressDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Address = nullptr;
    QLineEdit* Text = nullptr; // the title of a link, the alternative text of an image
    CIconButton* Browse = nullptr;

protected:
    AddressDialog(const QString& title, const QString& addressLabel, const char* defaultExtension, const char* filter,
                  std::string startFolder, Prompt& prompt, QWidget* parent);
    QVBoxLayout* Layout() const { return layout_; }

private:
    void OnBrowse();

    std::string startFolder_;
    const char* defaultExtension_;
    const char* filter_;
    Prompt& prompt_;
    QVBoxLayout* layout_ = nullptr;
};

class LinkDialog : public AddressDialog {
    Q_OBJECT
public:
    LinkDialog(std::string startFolder, Prompt& prompt, QWidget* parent = nullptr);
    authoring::LinkRequest Request() const;

    QComboBox* Target = nullptr;
};

// Fills in the picture size of `request` from its file (only the header is
// read; an address with a scheme is never fetched). The size stays 0 when
// the file is no picture Qt can read.
void MeasureImage(authoring::ImageRequest& request, const std::string& docFolder);

class ImageDialog : public AddressDialog {
    Q_OBJECT
public:
    // `docFolder` is where a relative address is looked for when the picture
    // is measured.
    ImageDialog(std::string startFolder, std::string docFolder, Prompt& prompt, QWidget* parent = nullptr);
    // The values read on OK, with the picture's size measured then.
    authoring::ImageRequest Request() const { return request_; }

public slots:
    void accept() override;

private:
    std::string docFolder_;
    authoring::ImageRequest request_;
};
