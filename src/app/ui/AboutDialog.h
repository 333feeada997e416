// The About box: the version line built from the compiled-in file version,
// the maker's mail address and a picture that opens the maker's home page.
#pragma once
#include <QDialog>
#include <string>

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const std::string& versionText, QWidget* parent = nullptr);
    QString VersionLine() const;

private:
    QString versionLine_;
};
