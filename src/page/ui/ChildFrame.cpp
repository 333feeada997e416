#include "page/ui/ChildFrame.h"

#include "page/ui/Tagloom2View.h"

#include <QCloseEvent>
#include <QPointer>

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
    askBeforeClosing_ = true;
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (askBeforeClosing_ && view_->PageEditPending()) {
        // The question is about the page as shown: its HTML comes back into
        // the source first, then the close is tried again.
        event->ignore();
        QPointer<CChildFrame> self(this);
        view_->TakeEditedSource([self] {
            if (self) self->close();
        });
        return;
    }
    if (askBeforeClosing_ && !view_->CanClosePage()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
