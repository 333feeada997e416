/*
 * Formats slot names, checks a registration and builds the stored slot, whose start and end texts
 * go through WithCrLf.
 */
#include "html/UserTags.h"

#include <cstdio>

namespace usertags {

std::string SlotText(int n)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02d", n);
    return std::string("登録番号 ") + number;
}

std::string RegisterProblem(std::string_view name, std::string_view start)
{
    // The name is checked first, so when both texts are empty only the name message comes back.
    if (name.empty()) return "登録名がありません";
    if (start.empty()) return "「開始タグ・定型文」は必須入力です。";
    return {};
}

std::string WithCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // Example: "a\rb\n\r\nc" gives "a\r\nb\r\n\r\nc"; the CR of a CR LF pair swallows its
            // LF.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

UserTag Registered(std::string_view name, std::string_view start, std::string_view end)
{
    return UserTag{1, std::string(name), WithCrLf(start), WithCrLf(end)};
}

} // namespace usertags
