// How EditorControl follows edits: the batch that gathers one action's
// change notifications, and the index kept up to date from them.
#include "editor/ui/EditorChangeBatch.h"

#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorAccessible.h"

#include <utility>

EditorControl::ChangeBatch::ChangeBatch(EditorControl& e) : e_(e)
{
    if (e_.batchDepth_++ > 0) return;
    e_.batchEventMask_ = e_.SendScintilla(SCI_GETMODEVENTMASK);
    // QScintilla tells a screen reader of each edit from the reports after
    // it; while one listens, those reports stay on and the count they cost
    // is paid.
    if (EditorAccessible::Listening()) return;
    // A report goes out when any of its bits is in the mask; the bits that say
    // how an insertion or deletion came about must go too.
    constexpr long kAfterEdit = SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_PERFORMED_USER | SC_PERFORMED_UNDO
                                | SC_PERFORMED_REDO | SC_MULTISTEPUNDOREDO | SC_LASTSTEPINUNDOREDO | SC_STARTACTION
                                | SC_MULTILINEUNDOREDO;
    e_.SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>((e_.batchEventMask_ & ~kAfterEdit)
                                                                     | SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
}

EditorControl::ChangeBatch::~ChangeBatch()
{
    if (--e_.batchDepth_ > 0) return;
    e_.SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(e_.batchEventMask_));
    e_.ApplyPendingEdit();
    if (std::exchange(e_.linesChanged_, false)) e_.UpdateLineNumberWidth();
    if (e_.changedInBatch_) {
        e_.changedInBatch_ = false;
        emit e_.parentNotify(edctl::kMsgTextChanged);
    }
}

void EditorControl::OnModified(int position, int type, const char*, int length, int linesAdded, int, int, int, int,
                               int)
{
    if (loading_) return;
    if (type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) {
        // Only a batch asks for these (outside one the reports after the edit count).
        if (batchDepth_ == 0) return;
        ApplyPendingEdit(); // the text now holds the edit before this one
        pending_ = PendingEdit{static_cast<std::size_t>(position),
                               (type & SC_MOD_BEFOREINSERT) ? static_cast<std::size_t>(length) : 0,
                               static_cast<std::size_t>(SendScintilla(SCI_GETLINECOUNT))};
        addressesDirty_ = true;
        changedInBatch_ = true;
        return;
    }
    if (!(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
    ApplyPendingEdit();
    index_.Update(*source_, static_cast<std::size_t>(position),
                  (type & SC_MOD_INSERTTEXT) ? static_cast<std::size_t>(length) : 0, linesAdded);
    if (linesAdded != 0) UpdateLineNumberWidth();
    addressesDirty_ = true;
    if (batchDepth_ > 0)
        changedInBatch_ = true;
    else
        emit parentNotify(edctl::kMsgTextChanged);
}

void EditorControl::ApplyPendingEdit() const
{
    if (!pending_) return;
    const PendingEdit edit = *pending_;
    pending_.reset();
    const auto lines = static_cast<std::size_t>(SendScintilla(SCI_GETLINECOUNT));
    if (lines != edit.linesBefore) linesChanged_ = true;
    index_.Update(*source_, edit.position, edit.inserted,
                  static_cast<std::ptrdiff_t>(lines) - static_cast<std::ptrdiff_t>(edit.linesBefore));
}

const OffsetIndex& EditorControl::Idx() const
{
    ApplyPendingEdit();
    return index_;
}

