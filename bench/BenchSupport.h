// Timing and page-building helpers shared by the benchmark programs.
#pragma once
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>

namespace bench {

// The first line of a file (a server's state: its port, its user); empty when unreadable.
inline std::string ReadLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The best of `runs` timings of `work`, in milliseconds.
inline double BestMs(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, Ms(Clock::now() - start));
    }
    return best;
}

// `head`, then `rows` repeated in turn until the text holds at least `bytes`
// bytes, then `tail`.
inline std::string RepeatRows(std::initializer_list<std::string> rows, std::size_t bytes,
                              const std::string& head = {}, const std::string& tail = {})
{
    std::string page = head;
    page.reserve(bytes + 512 + tail.size());
    while (page.size() < bytes)
        for (const std::string& row : rows) {
            if (page.size() >= bytes) break;
            page += row;
        }
    return page + tail;
}

} // namespace bench
