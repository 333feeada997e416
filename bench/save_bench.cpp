// Page save against iconv(3): a 10 MB Shift_JIS page is turned into the
// bytes of each save code by BuildSaveBytes and, side by side and in the
// same process, by one iconv(3) call over the same buffer, so that neither
// side pays for starting a process or reading a file. Prints the best of
// five runs of each, and whether both wrote the same bytes.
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
#include <iconv.h>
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

// The whole buffer through one iconv descriptor; empty when iconv refuses.
std::string IconvWhole(const char* to, const std::string& in)
{
    const iconv_t cd = iconv_open(to, "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv(cd, nullptr, nullptr, &dst, &dstLeft); // the closing shift of ISO-2022-JP
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - dstLeft);
    return out;
}

} // namespace

int main()
{
    const std::string page = MakePage(10 * 1024 * 1024);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tagloom2-save-bench";
    std::filesystem::create_directories(dir);
    const std::string out = (dir / "page.out").string();

    const char* const names[] = {"SJIS", "EUC", "JIS", "UNICODE"};
    const char* const targets[] = {"CP932", "EUC-JP-MS", "ISO-2022-JP", "UTF-8"};
    std::printf("page: %zu bytes of Shift_JIS, best of 5 runs\n", page.size());
    std::printf("%-8s %12s %14s %12s %8s %8s\n", "code", "convert ms", "+write ms", "iconv(3) ms", "ratio", "same");
    for (int code = 0; code <= 3; ++code) {
        std::string bytes;
        const double convert = BestMs(5, [&] { bytes = BuildSaveBytes(page, code, 0, kNkfFull); });
        const double withWrite = BestMs(5, [&] { WriteFile(out, BuildSaveBytes(page, code, 0, kNkfFull)); });
        std::string expected;
        const double iconvMs = BestMs(5, [&] { expected = IconvWhole(targets[code], page); });
        std::printf("%-8s %12.1f %14.1f %12.1f %8.2f %8s\n", names[code], convert, withWrite, iconvMs,
                    convert / iconvMs, !expected.empty() && expected == bytes ? "yes" : "NO");
    }
    const double lf = BestMs(5, [&] { (void)BuildSaveBytes(page, 0, 2, kNkfFull); });
    std::printf("SJIS with LF line ends: %.1f ms\n", lf);
    std::filesystem::remove_all(dir);
    return 0;
}
