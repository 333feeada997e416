/*
 * Composes the overwrite question's text and decides per file whether a batch replaces the target.
 * OverwriteRule::Replace calls the prompt only in Ask mode; an answer for all files switches the
 * mode, so later files in the same batch are decided without a dialog.
 */
#include "ftp/OverwriteQuestion.h"

#include "ftp/FileOpPrompt.h"
#include "ftp/ListingParser.h"

namespace overwritetext {

std::string Headline(const std::string& shownName)
{
    return "同名のファイル" + shownName + "が存在します。上書きしますか？";
}

namespace {
std::string Side(const char* label, std::int64_t size, std::int64_t time)
{
    std::string line = label;
    // Size -1 and time 0 are the unknown values and are shown as placeholders.
    line += size >= 0 ? std::to_string(size) + " Byte" : std::string("? Byte");
    line += "  ";
    line += time > 0 ? FormatEntryDate(time) : std::string("----/--/--  --:--");
    return line;
}
} // namespace

std::string Details(const OverwriteQuestion& q)
{
    return Side("転送元: ", q.sourceSize, q.sourceTime) + "\n" + Side("転送先: ", q.targetSize, q.targetTime);
}

std::string Text(const OverwriteQuestion& q)
{
    std::string text = Headline(q.name) + "\n" + Details(q);
    if (q.replaceByDelete) text += std::string("\n") + kReplaceByDelete;
    return text;
}

} // namespace overwritetext

bool OverwriteRule::Replace(FileOpPrompt& prompt, const OverwriteQuestion& q)
{
    switch (mode_) {
    case Mode::All: return true;
    case Mode::None: return false;
    // Unknown times never count as newer: replacing on a guess could lose
    // the newer file.
    case Mode::IfNewer: return q.sourceTime > 0 && q.targetTime > 0 && q.sourceTime > q.targetTime;
    case Mode::Ask: break;
    }
    switch (prompt.AskOverwrite(q)) {
    case OverwriteAnswer::Yes: return true;
    case OverwriteAnswer::No: return false;
    case OverwriteAnswer::YesToAll: mode_ = Mode::All; return true;
    case OverwriteAnswer::NoToAll: mode_ = Mode::None; return false;
    // Sets the mode first, so the recursive call takes the IfNewer branch and returns at once with
    // this file judged by its times.
    case OverwriteAnswer::IfNewer: mode_ = Mode::IfNewer; return Replace(prompt, q);
    }
    // Reached only for a value outside the named answers.
    return false;
}
