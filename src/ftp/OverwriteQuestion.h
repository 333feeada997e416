// The question a batch asks before it replaces an existing file, and the
// rule that remembers a "すべて…" answer for the rest of the batch. Pure
// logic; the batch's thread. The page shows the question with its own
// dialog (ftp/ui/OverwriteDialog.h), tests answer it from a script.
#pragma once
#include <cstdint>
#include <string>

class FileOpPrompt;

struct OverwriteQuestion {
    std::string name;             // shown name of the file, relative to the selection's folder
    bool upload = true;
    std::int64_t sourceSize = -1; // the file that would be sent; -1 unknown
    std::int64_t sourceTime = 0;  // UTC seconds; 0 unknown
    std::int64_t targetSize = -1; // the file that would be replaced
    std::int64_t targetTime = 0;
    // The server refused to rename a finished upload over the old file, so
    // the old file is deleted first: a failure between the two leaves the
    // new copy under its temporary name only.
    bool replaceByDelete = false;
};

enum class OverwriteAnswer { Yes, No, YesToAll, NoToAll, IfNewer };

namespace overwritetext {
// The first line, as the question has always read.
std::string Headline(const std::string& shownName);
// "転送元" / "転送先" with size and date, one line each.
std::string Details(const OverwriteQuestion& q);
// Said under the details when `replaceByDelete` is set.
inline constexpr const char* kReplaceByDelete =
    "このサーバは一時ファイルからの置き換えができないため、元のファイルを削除してから置き換えます。";
// The whole question as one text, for a prompt without the dialog.
std::string Text(const OverwriteQuestion& q);
} // namespace overwritetext

// One batch's overwrite decisions: asks until an answer for all was given.
class OverwriteRule {
public:
    explicit OverwriteRule(bool ask) : mode_(ask ? Mode::Ask : Mode::All) {}
    // True when the file is to be replaced.
    bool Replace(FileOpPrompt& prompt, const OverwriteQuestion& q);

private:
    enum class Mode { Ask, All, None, IfNewer };
    Mode mode_;
};
