// The About box: the version line built from the compiled-in file version,
// the maker's mail address as a live link (its failure reports go to
// `prompt`, or a message box) and a picture that opens the maker's home page.
#pragma once
#include <QDialog>
#include <string>

class CLinkStatic;
class Prompt;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const std::string& versionText, QWidget* parent = nullptr, Prompt* prompt = nullptr);
    QString VersionLine() const;
    CLinkStatic* MailLink() const { return mailLink_; }

private:
    QString versionLine_;
    CLinkStatic* mailLink_ = nullptr;
};
