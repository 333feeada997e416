// CLinkStatic: a text label that works as a hyperlink. Blue, red and
// underlined while the mouse is over it, purple once it was opened; its
// address is its tooltip. A click opens the address with the desktop's URL
// opener only; when that fails it beeps and reports "Unable to open
// hyperlink:" through the prompt, and the link stays unvisited.
//
// Owned by its dialog; interface thread only. The opener and the prompt are
// replaceable, so tests neither start a browser nor wait on a message box.
#pragma once
#include <QLabel>
#include <QUrl>
#include <functional>
#include <memory>

class Prompt;
class QtPrompt;

class CLinkStatic : public QLabel {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl&)>;

    // An empty address takes the text; an empty text shows the address.
    CLinkStatic(const QString& text, const QString& address, QWidget* parent = nullptr);
    ~CLinkStatic() override;

    void SetAddress(const QString& address);
    QString Address() const { return address_; }
    // -1: underlined while hovered, 1: always, 0: never.
    void SetUnderlineMode(int mode);
    int UnderlineMode() const { return underlineMode_; }
    void SetVisited(bool visited);
    bool Visited() const { return visited_; }
    bool Over() const { return over_; }

    // The default is QDesktopServices::openUrl.
    void SetOpener(Opener opener) { opener_ = std::move(opener); }
    // Where a failure is reported; the default is a message box.
    void SetPrompt(Prompt* prompt) { prompt_ = prompt; }

    // Opens the address as a click does; true when the desktop took it.
    bool OpenAddress();

    QColor TextColour() const;
    bool Underlined() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void opened(bool ok);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetOver(bool over);
    void ApplyLook();

    QString address_;
    int underlineMode_ = -1;
    bool over_ = false;
    bool visited_ = false;
    Opener opener_;
    Prompt* prompt_ = nullptr;
    std::unique_ptr<QtPrompt> ownPrompt_;
};
