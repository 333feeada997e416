// The MDI child that holds one page view. Closing it asks the view's close
// question first; the main frame, which has already asked, closes it without
// asking again.
#pragma once
#include <QMdiSubWindow>

class CTagloom2View;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(CTagloom2View* view, QWidget* parent = nullptr);
    CTagloom2View* View() const { return view_; }
    void CloseWithoutAsking();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CTagloom2View* view_;
    bool askBeforeClosing_ = true;
};
