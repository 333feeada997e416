// The Prompt answered with Qt's message boxes and file dialogs, parented to
// the main window. Interface thread only.
#pragma once
#include "base/Prompt.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QMessageBox;

class QtPrompt : public virtual Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Message(const std::string& text, PromptIcon icon) override;
    PromptAnswer YesNoCancel(const std::string& text) override;
    bool YesNo(const std::string& text) override;
    bool YesNoDefaultNo(const std::string& text) override;
    std::vector<std::string> ChooseOpenFiles(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;

    // The box Message shows: Japanese button texts, and lines kept whole
    // (broken only where the text breaks them) while the box fits the screen.
    static std::unique_ptr<QMessageBox> BuildMessageBox(const std::string& text, PromptIcon icon, QWidget* parent);

    // "text|patterns|text|patterns||" -> "text (p1 p2);;text (p3)"
    static QString ToQtFilter(const std::string& filter);

protected:
    QWidget* Parent() const { return parent_; }

private:
    QPointer<QWidget> parent_;
};
