// The Japanese texts of tidy's common messages, keyed by tidy's message
// codes. "%1", "%2", ... stand for the message's arguments in tidy's order.
// Pure; any thread.
#pragma once
#include <string>
#include <vector>

namespace htmlcheck {

// The Japanese text of message `code` with `arguments` filled in, or ""
// when the table has none (the caller keeps tidy's own text).
std::string JapaneseText(unsigned code, const std::vector<std::string>& arguments);

} // namespace htmlcheck
