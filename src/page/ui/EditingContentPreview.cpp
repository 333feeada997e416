// The editing page's side of the live preview: the caret's element outlined
// in the preview, a click in the preview moving the caret, the remembered
// page width, and saved style sheets swapped into every preview.
#include "page/ui/EditingContent.h"

#include "base/SettingsRecord.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "preview/ui/PagePanes.h"
#include "preview/ui/StyleSheetNotice.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

void EditingContent::ConnectPreview()
{
    Panes->SetWidthChoice(settings_.PREVIEW_WIDTH);
    // Beside the source the outline helps; behind it (tab mode) it starts off.
    Panes->SetFollowCaret(Split() && settings_.PREVIEW_CARET != 0);
    connect(Panes, &PagePanes::widthChoiceChanged, this, [this](int choice) { settings_.PREVIEW_WIDTH = choice; });
    connect(Panes, &PagePanes::followCaretChanged, this, [this](bool on) {
        settings_.PREVIEW_CARET = on ? 1 : 0;
        if (on) Panes->HighlightSource(static_cast<int>(EdCtl_GetWindow(Page.EditorId)->SendScintilla(
                    QsciScintillaBase::SCI_GETCURRENTPOS)));
    });
    connect(Panes, &PagePanes::sourceClicked, this, &EditingContent::ShowSourceAt);
    EditorControl* editor = EdCtl_GetWindow(Page.EditorId);
    connect(editor, &EditorControl::caretMoved, this, [this, editor] {
        Panes->HighlightSource(static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
    });
}

void EditingContent::ShowSourceAt(int offset)
{
    EditorControl* editor = EdCtl_GetWindow(Page.EditorId);
    if (!editor || offset < 0) return;
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long pos = std::min<long>(offset, length);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos);
    const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
    const long visible = editor->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line);
    const long onScreen = editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    editor->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, std::max(0L, visible - onScreen / 2));
}

void EditingContent::NoticeSaved()
{
    StyleSheetNotice::Instance().Saved(QFileInfo(QFile::decodeName(QByteArray::fromStdString(Page.FilePath))).absoluteFilePath());
}
