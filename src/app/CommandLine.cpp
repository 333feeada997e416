#include "app/CommandLine.h"

namespace commandline {

std::vector<std::string> Split(std::string_view raw)
{
    std::vector<std::string> names;
    while (!raw.empty()) {
        std::size_t end;
        std::size_t consumed;
        if (raw.front() == '"') {
            raw.remove_prefix(1);
            end = raw.find('"');
            if (end == std::string_view::npos) end = raw.size();
            consumed = end == raw.size() ? end : end + 1;
        } else {
            end = raw.find(' ');
            if (end == std::string_view::npos) end = raw.size();
            consumed = end;
        }
        names.emplace_back(raw.substr(0, end));
        raw.remove_prefix(consumed);
        if (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
    }
    return names;
}

std::string JoinArguments(const std::vector<std::string>& args)
{
    std::string raw;
    for (const std::string& a : args) {
        if (!raw.empty()) raw.push_back(' ');
        if (a.find(' ') != std::string::npos) raw += '"' + a + '"';
        else raw += a;
    }
    return raw;
}

} // namespace commandline
