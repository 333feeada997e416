/*
 * A sub-window holding one page view, titled with the view's caption and deleted when closed; a
 * close first asks the view unless it comes through CloseWithoutAsking.
 */
#include "editor/ui/ChildFrame.h"

#include "editor/ui/Tagloom2View.h"

#include <QCloseEvent>

CChildFrame::CChildFrame(CTagloom2View* view, QWidget* parent) : QMdiSubWindow(parent), view_(view)
{
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(view, &CTagloom2View::captionChanged, this, [this](const QString& caption) { setWindowTitle(caption); });
}

void CChildFrame::CloseWithoutAsking()
{
    askBeforeClosing_ = false;
    close();
    // Restored at once, so any later close asks again.
    askBeforeClosing_ = true;
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (askBeforeClosing_ && !view_->CanClosePage()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
