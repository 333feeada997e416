// tagloom2-text run as a program on a small site: what `detect` prints, what
// `convert` writes, refuses and leaves alone, and its exit status.
#include "CliRun.h"

#include "support/IconvRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs tagloom2-text with only the inherited environment.
CliResult Text(const std::vector<std::string>& args) { return RunCli(args, {}, "tagloom2-text"); }

// "<meta charset=Shift_JIS>" and two lines of Japanese, as the old site wrote them.
const std::string kSjisPage = "<html><head><meta charset=\"Shift_JIS\"></head>\r\n"
                              "<body>\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\r\n"
                              "\x93\xfa\x96\x7b\x8c\xea\x82\xc5\x82\xb7</body></html>\r\n";

} // namespace

TEST(TextCli, DetectPrintsCodeLineEndAndStrayBytesOfEachPage)
{
    TempFolder site;
    ::mkdir(site.File("sub").c_str(), 0700);
    // b.htm keeps a short extension, picture.png is not a page, and e.html has no line end at all.
    WriteFileBytes(site.File("a.html"), kSjisPage);
    WriteFileBytes(site.File("sub/b.htm"), "\xa4\xb3\xa4\xf3\xa4\xcb\xa4\xc1\xa4\xcf\xff\n");
    WriteFileBytes(site.File("sub/c.txt"), "\xef\xbb\xbf\xe3\x81\x82\r");
    WriteFileBytes(site.File("sub/d.html"), "\x1b$B$3$s\x1b(B\r\n");
    WriteFileBytes(site.File("sub/e.html"), "plain");
    WriteFileBytes(site.File("sub/picture.png"), "\x89PNG");
    // site.File("") is the folder path with a trailing separator, as the concatenations below rely
    // on.
    const CliResult r = Text({"detect", site.File("")});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string s = site.File("");
    // One line per page in path order: path, detected code, line end, count of stray bytes.
    // picture.png is left out, and e.html's missing line end shows as "-".
    EXPECT_EQ(r.out, s + "a.html\tSJIS\tCRLF\t0\n" + s + "sub/b.htm\tEUC\tLF\t1\n" + s + "sub/c.txt\tUTF-8-BOM\tCR\t0\n" + s
                         + "sub/d.html\tJIS\tCRLF\t0\n" + s + "sub/e.html\tASCII\t-\t0\n");
}

TEST(TextCli, ConvertWritesEachPageInTheTargetCodeWithItsDeclaration)
{
    TempFolder site;
    WriteFileBytes(site.File("a.html"), kSjisPage);
    const CliResult r = Text({"convert", "--to", "utf8", site.File("a.html")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, site.File("a.html") + "\tconverted\n");
    // The expected page is the iconv conversion with its declaration renamed. 9 is the length of
    // "Shift_JIS".
    std::string expected = Iconv("CP932", "UTF-8", kSjisPage);
    expected.replace(expected.find("Shift_JIS"), 9, "UTF-8");
    EXPECT_EQ(ReadFileBytes(site.File("a.html")), expected);

    // Back, with LF line ends; then to its own code and line end: no byte changes.
    EXPECT_EQ(Text({"convert", "--to", "sjis", "--eol", "lf", site.File("a.html")}).status, 0);
    std::string lf = kSjisPage;
    // Each erase removes the CR at i. i is left in place, so the next find starts at the LF that
    // moved into i.
    for (std::size_t i = lf.find("\r\n"); i != std::string::npos; i = lf.find("\r\n", i)) lf.erase(i, 1);
    EXPECT_EQ(ReadFileBytes(site.File("a.html")), lf);
    // Converting to the code and line end the page already has reports "unchanged" and leaves
    // every byte as it was.
    const CliResult same = Text({"convert", "--to", "sjis", site.File("a.html")});
    EXPECT_EQ(same.out, site.File("a.html") + "\tunchanged\n");
    EXPECT_EQ(ReadFileBytes(site.File("a.html")), lf);
}

TEST(TextCli, ConvertRefusesWhatWouldLoseAByteOrACharacter)
{
    // Shift_JIS with a stray byte, NEC-selected IBM codes, mixed line ends
    // and a declaration of another code.
    const std::string stray = "\x82\xa0\x80\x82\xa2\r\n\xed\x40\xee\xef\n<meta charset=\"EUC-JP\">\r\n";
    const std::string emoji = "<p>\r\nab\xf0\x9f\x98\x80\xe3\x81\x82\xe2\x98\x83</p>\r\n"; // 😀 あ ☃
    struct Case {
        const char* what;
        std::vector<std::string> options;
        // A reference to stray or emoji, both of which outlive the cases array.
        const std::string& page;
        int status;
        std::string out;       // after the path and a tab
        std::string err;       // a piece of standard error
        std::string written;   // the file afterwards
    } const cases[] = {
        {"stray bytes to another code", {"--to", "utf8"}, stray, 1, "refused", "不正なバイトが 1 個あります", stray},
        {"stray bytes to their own code", {"--to", "sjis", "--eol", "lf"}, stray, 0, "converted", "",
         "\x82\xa0\x80\x82\xa2\n\xed\x40\xee\xef\n<meta charset=\"Shift_JIS\">\n"},
        {"characters Shift_JIS lacks", {"--to", "sjis"}, emoji, 1, "refused", "にない文字があります: 2:3 2:5", emoji},
        {"forced", {"--to", "sjis", "--force"}, emoji, 0, "converted", "&#N; written at 2:3 2:5",
         "<p>\r\nab&#128512;\x82\xa0&#9731;</p>\r\n"},
        {"dry run", {"--to", "euc", "--force", "--dry-run"}, emoji, 0, "would convert", "", emoji},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so one case's rewrite never feeds the next.
        TempFolder site;
        WriteFileBytes(site.File("p.html"), c.page);
        std::vector<std::string> args{"convert"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(site.File("p.html"));
        const CliResult r = Text(args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, site.File("p.html") + "\t" + c.out + "\n") << c.what;
        // An empty c.err is found in any text, so the cases with "" put no demand on standard
        // error.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(ReadFileBytes(site.File("p.html")), c.written) << c.what;
    }
}

TEST(TextCli, OneRefusedPageFailsTheRunButTheOthersConvert)
{
    TempFolder site;
    WriteFileBytes(site.File("a.html"), kSjisPage);
    // b.html has a stray byte, so converting it to UTF-8 is refused.
    WriteFileBytes(site.File("b.html"), "\x82\xa0\x80\r\n");
    const CliResult r = Text({"convert", "--to", "utf8", site.File("")});
    EXPECT_EQ(r.status, 1);
    // a.html is converted although b.html is refused. The run as a whole still exits 1, and the
    // refused page keeps its bytes.
    EXPECT_EQ(r.out, site.File("a.html") + "\tconverted\n" + site.File("b.html") + "\trefused\n");
    EXPECT_EQ(ReadFileBytes(site.File("b.html")), "\x82\xa0\x80\r\n");

    // Usage errors, all status 2: no arguments, convert without --to, an unknown target code,
    // detect without a path, and an unknown command.
    for (const std::vector<std::string>& usage : std::vector<std::vector<std::string>>{
             {}, {"convert", site.File("")}, {"convert", "--to", "latin1", site.File("")}, {"detect"}, {"show", "x"}})
        EXPECT_EQ(Text(usage).status, 2);
    // A path that does not exist is a run failure, status 1, not a usage error.
    EXPECT_EQ(Text({"detect", site.File("nothing.html")}).status, 1);
}
