// Timing and page-building helpers shared by the benchmark programs.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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

// Seconds a shell command takes; a failing command ends the benchmark.
inline double TimeCommand(const std::string& command)
{
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A fresh folder of this run's own under $TMPDIR (or /tmp), made by
// mkdtemp, so that two runs at once never share a path; it and everything
// in it goes when the object does. Readable and searchable by all, so that
// a server that drops its rights (vsftpd as "ftp") reaches the folders made in it.
class RunFolder {
public:
    explicit RunFolder(const std::string& name)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        path_ = buffer.data();
        std::system(("chmod 755 '" + path_ + "'").c_str());
    }
    ~RunFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    // A path inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A site of 1,000 small pages in 30 folders (names with blanks), made afresh.
inline void MakeFtpSite(const std::string& site)
{
    std::system(("rm -rf '" + site + "' && mkdir -p '" + site + "'").c_str());
    for (int folder = 0; folder < 30; ++folder) {
        const std::string dir = site + "/section " + std::to_string(folder);
        std::system(("mkdir -p '" + dir + "'").c_str());
        for (int file = folder; file < 1000; file += 30) {
            std::ofstream out(dir + "/page" + std::to_string(file) + ".html");
            for (int line = 0; line < 20 + file % 40; ++line) out << "<p>page " << file << " line " << line << "</p>\n";
        }
    }
}

} // namespace bench
