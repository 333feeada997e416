// The inserter's commands that ask first: font, table, link, image, the
// paste as HTML and the user tags.
#include "html/ui/TagInserter.h"

#include "base/CommandIds.h"
#include "base/Paths.h"
#include "base/SettingsRecord.h"
#include "base/TextCodec.h"
#include "html/AuthoringMarkup.h"
#include "html/ColourCode.h"
#include "html/MarkupText.h"
#include "html/TagTable.h"
#include "html/TextToHtml.h"
#include "html/UserTags.h"
#include "html/ui/AddressDialogs.h"
#include "html/ui/FontDialog.h"
#include "html/ui/PageEditBridge.h"
#include "html/ui/TableDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>

namespace {
// Only OnFont tests for kPageEditTab; the other handlers treat every mode except kSourceTab as the
// page view.
constexpr int kSourceTab = 0;
constexpr int kPageEditTab = 2;
} // namespace

std::string TagInserter::BrowseStart(const std::string& stored) const
{
    // The stored folder, the page's folder and the settings' default folder (empty without
    // settings) are all handed to BrowseStartFolder, which picks the start.
    return authoring::BrowseStartFolder(stored, DocFolder, settings_ ? settings_->GetDefaultFolder() : std::string());
}

void TagInserter::OnFont(int viewMode)
{
    if (!tagtable::Enabled(ID_TAG_FONT, viewMode)) return;
    FontDialog dialog(dialogParent_);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    const authoring::FontRequest request = dialog.Request();
    if (viewMode == kSourceTab) {
        const std::string start = authoring::FontStart(request);
        // An empty start text inserts nothing, not even the end tag.
        if (!start.empty()) InsertTags(markup::Cp932Markup(start), std::string(authoring::kFontEnd));
        return;
    }
    // The browser has no font dialog of its own: each choice that is not the
    // default becomes one editing command on the selection.
    if (viewMode != kPageEditTab || !bridge_) return;
    // Each font choice that differs from its default becomes its own browser command; choosing
    // nothing sends nothing.
    if (request.face != authoring::kDefaultFace)
        bridge_->ExecCommand(IDM_FONTNAME, QString::fromStdString(request.face), 3);
    if (request.size != authoring::kDefaultSize)
        bridge_->ExecCommand(IDM_FONTSIZE, QString::fromStdString(request.size), 3);
    if (request.colour)
        bridge_->ExecCommand(IDM_FORECOLOR, QString::fromStdString(colourcode::Code(*request.colour)), 3);
}

void TagInserter::OnTable(int viewMode)
{
    if (!tagtable::Enabled(ID_TAG_TABLE, viewMode)) return;
    TableDialog dialog(dialogParent_);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    const std::string table = authoring::TableText(dialog.Rows(), dialog.Columns());
    // An empty table text ends the command in both views.
    if (table.empty()) return;
    if (viewMode == kSourceTab) InsertTags(table, "");
    else if (bridge_) bridge_->PasteHtmlCp932(table);
}

void TagInserter::OnLink(int viewMode)
{
    // Both settings and prompt are needed: the start folder and the remembered folder live in
    // settings, and the dialog's browse button answers through prompt.
    if (!tagtable::Enabled(ID_TAG_LINK, viewMode) || !settings_ || !prompt_) return;
    LinkDialog dialog(BrowseStart(settings_->LINK_INIT_DIR), *prompt_, dialogParent_);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    const authoring::LinkRequest request = dialog.Request();
    // The folder is stored before any insertion, so the next browse starts there even when no
    // bridge takes the link.
    settings_->LINK_INIT_DIR = authoring::RememberedFolder(request.address);
    if (viewMode == kSourceTab) {
        // LinkStart is given DocFolder here, while the bridge path below makes the address
        // relative to DocFolder itself.
        InsertTags(markup::Cp932Markup(authoring::LinkStart(request, DocFolder)), std::string(authoring::kLinkEnd));
    } else if (bridge_) {
        // createLink takes the address only; it runs whenever the browser
        // knows it, as the hyperlink command always did, and the links it
        // made get the target and the title.
        bridge_->CreateLink(QString::fromStdString(paths::RelativeTo(DocFolder, request.address)),
                            QString::fromStdString(std::string(authoring::TargetValue(request.target))),
                            QString::fromStdString(request.title));
    }
}

void TagInserter::OnImage(int viewMode)
{
    if (!tagtable::Enabled(ID_TAG_IMAGE, viewMode) || !settings_ || !prompt_) return;
    ImageDialog dialog(BrowseStart(settings_->IMG_INIT_DIR), DocFolder, *prompt_, dialogParent_);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    const authoring::ImageRequest request = dialog.Request();
    // As with links, the image folder is remembered before the tag is placed.
    settings_->IMG_INIT_DIR = authoring::RememberedFolder(request.address);
    // The tag is converted to code page 932 once, and both paths use that result.
    const std::string tag = markup::Cp932Markup(authoring::ImageTag(request, DocFolder));
    if (viewMode == kSourceTab) InsertTags(tag, "");
    else if (bridge_) bridge_->PasteHtmlCp932(tag);
}

bool TagInserter::IsImageFile(const std::string& file)
{
    // A file counts as a picture only when Qt's image reader recognises a format from it, so an
    // unreadable or missing file fails.
    return !QImageReader::imageFormat(QString::fromStdString(file)).isEmpty();
}

bool TagInserter::InsertImageFiles(const std::vector<std::string>& files)
{
    // The check is all or nothing and comes before any insertion; an empty list is refused too.
    if (files.empty() || !std::all_of(files.begin(), files.end(), IsImageFile)) return false;
    std::string tags;
    for (const std::string& file : files) {
        // Each request starts from the dropped file and is completed by MeasureImage. The tags are
        // joined with nothing between them, then converted and inserted in a single InsertTags
        // call.
        authoring::ImageRequest request{file, "", 0, 0};
        MeasureImage(request, DocFolder);
        tags += authoring::ImageTag(request, DocFolder);
    }
    InsertTags(markup::Cp932Markup(tags), "");
    return true;
}

void TagInserter::OnPasteAsHtml(int viewMode)
{
    if (!tagtable::Enabled(ID_EDIT_PASTE_AS_HTML, viewMode)) return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    // No clipboard, or an empty text on it, inserts nothing.
    if (text.isEmpty()) return;
    InsertTags(texttohtml::ConvertUnicodeTextToHtml(text.toStdString()), "");
}

void TagInserter::InsertUserTag(int slot, int viewMode)
{
    // Slots run from 1 to kUserTagCount and index UserTags at slot minus one; anything outside
    // that range, or missing settings, is ignored.
    if (slot < 1 || slot > SettingsRecord::kUserTagCount || !settings_) return;
    if (!tagtable::Enabled(ID_USERTAG_1 + slot - 1, viewMode)) return;
    const UserTag& tag = settings_->UserTags[static_cast<std::size_t>(slot - 1)];
    // A free slot inserts nothing, although its menu command was allowed to run.
    if (tag.Registered == 0) return;
    // The user's own markup goes in as stored, raw bytes of the settings file included.
    InsertTags(textcodec::Utf8ToCp932(usertags::WithCrLf(tag.Start)), textcodec::Utf8ToCp932(usertags::WithCrLf(tag.End)));
}
