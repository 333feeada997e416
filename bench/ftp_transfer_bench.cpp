// Upload and download of a 200 MB file over loopback with tagloom2-ftp and
// with curl against the same vsftpd (started here from tools/ftp-servers, as
// root), best of three runs each, in plain FTP and in explicit FTPS (vsftpd
// with forced TLS; curl --ssl-reqd). Target: tagloom2-ftp's wall time at
// most 1.1x curl's. Usage: bench/ftp_transfer_bench [BUILD_DIR] (default ".")
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include "BenchSupport.h"

namespace {

// Runs the command three times and returns the fastest wall time in seconds; any nonzero exit ends
// the whole benchmark with status 1, so a failed transfer can never count as a quick one.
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

struct Figures {
    double oursUp, curlUp, oursDown, curlDown;
    bool same;
};

// Starts either the plain or the forced-TLS vsftpd in its own state folder under work, times the
// four transfers against it and stops it again; a server that fails to start ends the program.
Figures Measure(const std::string& source, const std::string& build, const std::string& work, bool tls)
{
    const std::string server = tls ? "vsftpd-tls" : "vsftpd";
    const std::string state = work + "/" + server;
    if (std::system(("bash " + source + "/tools/ftp-servers/start-" + server + ".sh " + state + " >/dev/null").c_str())
        != 0) {
        std::fprintf(stderr, "%s did not start (needs root)\n", server.c_str());
        std::exit(1);
    }
    const std::string port = bench::ReadLine(state + "/port");
    const std::string url = "ftp://127.0.0.1:" + port + "/pub/";
    const std::string cert = state + "/cert.pem";
    // Both clients trust the cert.pem found in the server's state folder, and curl refuses to go
    // on without TLS.
    const std::string curl = tls ? "curl -s --ssl-reqd --cacert " + cert + " " : "curl -s ";
    const std::string tool =
        build + "/tagloom2-ftp " + (tls ? "--tls --ca-file " + cert + " " : std::string()) + "127.0.0.1:" + port;
    Figures f{};
    // Each tool downloads the file the other tool uploaded, so the comparison also checks every
    // upload. This order is needed: curl.bin and ours.bin must exist before the downloads.
    f.curlUp = TimeCommand(curl + "-T " + work + "/big.bin " + url + "curl.bin");
    f.oursUp = TimeCommand(tool + " put " + work + "/big.bin /pub/ours.bin 2>/dev/null");
    f.curlDown = TimeCommand(curl + "-o " + work + "/curl-down.bin " + url + "ours.bin");
    f.oursDown = TimeCommand(tool + " get /pub/curl.bin " + work + "/ours-down.bin 2>/dev/null");
    f.same = std::system(("cmp -s " + work + "/big.bin " + work + "/ours-down.bin && cmp -s " + work + "/big.bin "
                          + work + "/curl-down.bin")
                             .c_str())
          == 0;
    std::system(("bash " + source + "/tools/ftp-servers/stop.sh " + state + " >/dev/null").c_str());
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string source = TAGLOOM2_SOURCE_DIR;
    const std::string build = argc > 1 ? argv[1] : ".";
    const bench::RunFolder run("tagloom2-ftp-transfer-bench");
    const std::string work = run.Path();
    std::system(("rm -rf " + work + " && mkdir -p " + work).c_str());
    {
        std::ofstream out(work + "/big.bin", std::ios::binary);
        // Seed 1 makes big.bin the same on every run: 200 blocks of 1,048,576 bytes, each block
        // filled with 131,072 eight-byte values.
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
    bool met = true;
    // Plain FTP runs before FTPS, and each mode starts and stops its own server.
    for (const bool tls : {false, true}) {
        const Figures f = Measure(source, build, work, tls);
        std::printf("200 MB over loopback, %s, best of 3:\n", tls ? "FTPS (vsftpd, forced TLS)" : "FTP (vsftpd)");
        std::printf("  upload:   tagloom2-ftp %.3f s, curl %.3f s, ratio %.2f\n", f.oursUp, f.curlUp, f.oursUp / f.curlUp);
        std::printf("  download: tagloom2-ftp %.3f s, curl %.3f s, ratio %.2f\n", f.oursDown, f.curlDown,
                    f.oursDown / f.curlDown);
        std::printf("  files identical after the round trip: %s\n", f.same ? "yes" : "NO");
        // Every ratio in both modes must meet the target; for example, a 2.0 s curl upload allows
        // tagloom2-ftp up to 2.2 s.
        met = met && f.oursUp <= 1.1 * f.curlUp && f.oursDown <= 1.1 * f.curlDown && f.same;
    }
    std::system(("rm -rf " + work).c_str());
    std::printf("target (each at most 1.1x curl): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
