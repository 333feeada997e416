// The delete question of one command over several items, shared by the
// local and the remote list: asked per item until "以降確認ダイアログを出さず
// に全て削除" is chosen, after which every following item goes unasked.
#pragma once
#include "ftp/FileOpPrompt.h"

#include <string>

class DeleteQuestion {
public:
    // Ok: delete this item; Skip: leave it; StopAll: end the command.
    // `note`, when given, says on a second line what goes with the item.
    ItemAnswer Ask(FileOpPrompt& prompt, const std::string& shownName, const char* note = nullptr);

private:
    bool askEach_ = true;
};
