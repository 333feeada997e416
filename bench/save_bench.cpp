// Page save against iconv(1): a 10 MB Shift_JIS page is turned into the
// bytes of each save code by BuildSaveBytes and, side by side, by
// /usr/bin/iconv on a temporary file. Prints the best of five runs of each.
#include "BenchSupport.h"
#include "editor/KanjiConverter.h"
#include "editor/SaveTransform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using bench::BestMs;

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A page of markup and Japanese prose that every save code can hold, so that
// iconv(1) converts all of it.
std::string MakePage(std::size_t size)
{
    return bench::RepeatRows({
        "<p class=\"body\">\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42</p>\r\n",
        "<li><a href=\"page.html\">\x8a\xbf\x8e\x9a\x81\x41\x82\xd0\x82\xe7\x82\xaa\x82\xc8\x81\x41\x83\x4a\x83\x5e\x83\x4a\x83\x69</a></li>\r\n",
        "\x81\x40\x8d\xc5\x8c\xe3\x82\xcc\x8d\x73\x81\x75\x81\x45\x81\x76 end of line 123\r\n",
        "<table><tr><td>\x93\x8c\x8b\x9e\x93\x73</td><td>42</td></tr></table>\r\n",
        },
        size);
}

} // namespace

int main()
{
    const std::string page = MakePage(10 * 1024 * 1024);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tagloom2-save-bench";
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "page.sjis").string();
    const std::string out = (dir / "page.out").string();
    WriteFile(in, page);

    const char* const names[] = {"SJIS", "EUC", "JIS", "UNICODE"};
    const char* const targets[] = {"CP932", "EUC-JP-MS", "ISO-2022-JP", "UTF-8"};
    std::printf("page: %zu bytes of Shift_JIS, best of 5 runs\n", page.size());
    std::printf("%-8s %12s %14s %12s %8s %8s\n", "code", "convert ms", "+write ms", "iconv(1) ms", "ratio", "same");
    for (int code = 0; code <= 3; ++code) {
        std::string bytes;
        const double convert = BestMs(5, [&] { bytes = BuildSaveBytes(page, code, 0, kNkfFull); });
        const double withWrite = BestMs(5, [&] { WriteFile(out, BuildSaveBytes(page, code, 0, kNkfFull)); });
        const std::string cmd =
            std::string("/usr/bin/iconv -f CP932 -t ") + targets[code] + " '" + in + "' > '" + out + "'";
        int status = 0;
        const double iconvMs = BestMs(5, [&] { status = std::system(cmd.c_str()); });
        std::ifstream reference(out, std::ios::binary);
        const std::string expected((std::istreambuf_iterator<char>(reference)), std::istreambuf_iterator<char>());
        std::printf("%-8s %12.1f %14.1f %12.1f %8.2f %8s\n", names[code], convert, withWrite, iconvMs,
                    withWrite / iconvMs, status == 0 && expected == bytes ? "yes" : "NO");
    }
    const double lf = BestMs(5, [&] { (void)BuildSaveBytes(page, 0, 2, kNkfFull); });
    std::printf("SJIS with LF line ends: %.1f ms\n", lf);
    std::filesystem::remove_all(dir);
    return 0;
}
