// Upload and download of a 200 MB file over loopback with tagloom2-ftp and
// with curl against the same vsftpd (started here from tools/ftp-servers, as
// root), best of three runs each. Target: tagloom2-ftp's wall time at most
// 1.1x curl's. Usage: bench/ftp_transfer_bench [BUILD_DIR] (default ".")
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

double TimeCommand(const std::string& command)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
            std::exit(1);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

std::string ReadLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    // The source tree is found from this file's own path.
    std::string source = __FILE__;
    source.erase(source.rfind("/bench/"));
    const std::string build = argc > 1 ? argv[1] : ".";
    const std::string state = "/tmp/tagloom2-ftp-bench-vsftpd";
    if (std::system(("bash " + source + "/tools/ftp-servers/start-vsftpd.sh " + state + " >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "vsftpd did not start (needs root)\n");
        return 1;
    }
    const std::string port = ReadLine(state + "/port");
    const std::string work = "/tmp/tagloom2-ftp-bench-files";
    std::system(("rm -rf " + work + " && mkdir -p " + work).c_str());
    {
        std::ofstream out(work + "/big.bin", std::ios::binary);
        std::mt19937_64 random(1);
        std::string block(1 << 20, '\0');
        for (int mb = 0; mb < 200; ++mb) {
            for (std::size_t i = 0; i < block.size(); i += 8) {
                const std::uint64_t v = random();
                std::memcpy(&block[i], &v, 8);
            }
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    const std::string url = "ftp://127.0.0.1:" + port + "/pub/";
    const std::string tool = build + "/tagloom2-ftp 127.0.0.1:" + port;
    const double curlUp = TimeCommand("curl -s -T " + work + "/big.bin " + url + "curl.bin");
    const double oursUp = TimeCommand(tool + " put " + work + "/big.bin /pub/ours.bin 2>/dev/null");
    const double curlDown = TimeCommand("curl -s -o " + work + "/curl-down.bin " + url + "ours.bin");
    const double oursDown = TimeCommand(tool + " get /pub/curl.bin " + work + "/ours-down.bin 2>/dev/null");
    const bool same = std::system(("cmp -s " + work + "/big.bin " + work + "/ours-down.bin && cmp -s " + work +
                                   "/big.bin " + work + "/curl-down.bin").c_str()) == 0;
    std::system(("bash " + source + "/tools/ftp-servers/stop.sh " + state + " >/dev/null; rm -rf " + work).c_str());

    std::printf("200 MB over loopback, vsftpd, best of 3:\n");
    std::printf("  upload:   tagloom2-ftp %.3f s, curl %.3f s, ratio %.2f\n", oursUp, curlUp, oursUp / curlUp);
    std::printf("  download: tagloom2-ftp %.3f s, curl %.3f s, ratio %.2f\n", oursDown, curlDown, oursDown / curlDown);
    std::printf("  files identical after the round trip: %s\n", same ? "yes" : "NO");
    const bool met = oursUp <= 1.1 * curlUp && oursDown <= 1.1 * curlDown && same;
    std::printf("  target (each at most 1.1x curl): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
