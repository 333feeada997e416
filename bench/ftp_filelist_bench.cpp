// Filling the remote file list with a 50,000-entry UNIX listing, from the
// listing's lines to the list painted: parse, rows, sort, model, and one
// paint of the details view. Beside it, the parse alone as the floor.
// Target: the whole fill within 1 s. Run with QT_QPA_PLATFORM=offscreen.
#include "ftp/FileRows.h"
#include "ftp/ListingParser.h"
#include "ftp/ui/FileListModel.h"
#include "ftp/ui/FtpListView.h"

#include <QApplication>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    constexpr int kEntries = 50000;
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string> lines;
    for (int i = 0; i < kEntries; ++i) {
        char line[256];
        if (i % 3 == 0)
            std::snprintf(line, sizeof line, "drwxr-xr-x    2 web      users        4096 %s %2d  %04d dir  %d",
                          kMonths[i % 12], i % 28 + 1, 1990 + i % 40, i);
        else
            std::snprintf(line, sizeof line, "-rw-r--r--    1 web      users    %8d %s %2d %02d:%02d file %d.%s", i * 37,
                          kMonths[i % 12], i % 28 + 1, i % 24, i % 60, i, i % 2 ? "html" : "gif");
        lines.emplace_back(line);
    }
    FileListModel model(kRemoteColumnCount);
    FtpListView view(model);
    view.resize(900, 700);
    view.show();
    QApplication::processEvents();

    using Clock = std::chrono::steady_clock;
    const std::time_t now = std::time(nullptr);
    auto start = Clock::now();
    std::vector<FtpDirEntry> entries;
    entries.reserve(kEntries);
    for (const std::string& line : lines) entries.push_back(ParseListingLine(line, now));
    const double parse = std::chrono::duration<double>(Clock::now() - start).count();
    view.Fill(RemoteRows(entries, false));
    view.Details()->viewport()->repaint();
    const double total = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("remote list of %d entries: parse %.3f s, parse to painted %.3f s (%d rows); target <= 1 s: %s\n",
                kEntries, parse, total, model.rowCount(), total <= 1.0 ? "met" : "MISSED");
    return total <= 1.0 ? 0 : 1;
}
