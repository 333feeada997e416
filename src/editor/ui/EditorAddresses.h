// The clickable addresses of the editor: where mail, http, https and ftp
// addresses stand in a piece of the editor's UTF-8 text. Addresses are ASCII,
// so the bytes of other characters simply end them. Pure; any thread.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace editoraddresses {

struct Found {
    std::size_t start;
    std::size_t length;
    int kind; // one of EditorControl's address kinds
};

// The addresses of the kinds in `kinds` (EditorControl's kind bits).
std::vector<Found> Find(std::string_view text, int kinds);

} // namespace editoraddresses
